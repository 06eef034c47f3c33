"""The C demo (examples/demo.c) in Python, printing the same text: indexes the
verses of genesis.tsv, prints ranked results for a few queries, runs the same
queries as one batch, then saves the index, loads it into a new one and
searches that. Run it from anywhere; the corpus path is the first argument,
by default the genesis.tsv beside this folder.
"""
import json
import pathlib
import sys
import tempfile

import quillrank

QUERIES = ["ark of gopher wood", "tower", "rainbow covenant"]
BEST = 3


def compact(value):
    """JSON as the library writes it, for the values this demo prints."""
    return json.dumps(value, separators=(",", ":"))


def index_corpus(path):
    index = quillrank.new_bm25_index(100000, 10000)
    documents = 0
    with open(path, encoding="utf-8", newline="") as corpus:
        for line in corpus:
            doc_id, tab, text = line.removesuffix("\n").partition("\t")
            if tab:
                documents += quillrank.add_document(index, doc_id, text)
    print(f"indexed {documents} verses")
    return index


def save_and_load(index):
    with tempfile.TemporaryDirectory(prefix="quillrank-demo-") as folder:
        file = pathlib.Path(folder) / "genesis.json"
        loaded = quillrank.new_bm25_index(100000, 10000)
        if not (quillrank.save_index(index, file, True) and quillrank.load_index(loaded, file, True)):
            sys.exit(f"saving or loading {file} failed")
    return loaded


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "genesis.tsv"
    print(quillrank.hello_bm25())

    index = index_corpus(corpus)
    for query in QUERIES:
        print(f'\nSearch "{query}", best {BEST}:')
        print(compact(quillrank.search(index, query, BEST)))

    # A batch tokenizes with a smart tokenizer (which drops stop words such as
    # "of") and, with a positive limit, leaves out terms whose IDF is below
    # Epsilon, so its hits can differ from those of search.
    tokenizer = quillrank.create_english_smart_tokenizer()
    print(f"\nBatchSearch {compact(QUERIES)}, best {BEST} each:")
    print(compact(quillrank.batch_search(index, QUERIES, tokenizer, BEST)))

    loaded = save_and_load(index)
    print(f'\nSaved, loaded into a new index; Search "{QUERIES[1]}" there, best {BEST}:')
    print(compact(quillrank.search(loaded, QUERIES[1], BEST)))


if __name__ == "__main__":
    main()
