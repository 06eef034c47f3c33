"""The Python example on the library of this build: its demo prints what the
C demo prints, and its wrapper avoids the traps of ctypes (results read as
32-bit ints, texts passed as the wrong bytes, doubles read as ints, result
texts that cannot be freed) and keeps calls on one index one at a time.

Environment: QUILLRANK_LIBRARY (the library), QUILLRANK_DEMO (the C demo);
examples/python on PYTHONPATH.
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import unittest

import quillrank

DEMO_PY = pathlib.Path(quillrank.__file__).with_name("demo.py")


def example_index():
    """d1 = "alpha beta alpha", d2 = "beta gamma", default parameters."""
    index = quillrank.new_bm25_index(10, 10)
    assert quillrank.add_document(index, "d1", "alpha beta alpha")
    assert quillrank.add_document(index, "d2", "beta gamma")
    return index


class DemoTest(unittest.TestCase):
    def test_prints_what_the_c_demo_prints_from_any_folder(self):
        def output(command):
            return subprocess.run(command, cwd="/", check=True, capture_output=True).stdout

        c_demo = output([os.environ["QUILLRANK_DEMO"]])
        self.assertIn(b"indexed 299 verses", c_demo)
        self.assertEqual(output([sys.executable, str(DEMO_PY)]).decode(), c_demo.decode())


class WrapperTest(unittest.TestCase):
    def test_texts_cross_as_utf8_and_come_back_decoded(self):
        index = quillrank.new_bm25_index(10, 10)
        self.assertTrue(quillrank.add_document(index, "ключ-1", "Grüße aus Köln, ĲSSEL"))
        self.assertTrue(quillrank.add_document(index, b"raw", b"gr\xc3\xbc\xc3\x9fe"))
        hits = quillrank.search(index, "GRÜSSE grüße", 0)
        self.assertEqual([hit["DocID"] for hit in hits], ["raw", "ключ-1"])
        self.assertEqual(quillrank.get_tokenized_documents(index),
                         [["grüße", "aus", "köln", "ĳssel"], ["grüße"]])
        tokenizer = quillrank.create_smart_tokenizer("de")
        self.assertEqual(quillrank.tokenize_text(tokenizer, "Ärger, <&> Öl!"), ["ärger", "öl"])

    def test_scalars_keep_all_their_bits(self):
        index = example_index()
        # Read as an int, a double result would be garbage; the figures are
        # those of the C host test.
        self.assertEqual(quillrank.get_term_idf(index, "alpha"), 0.6931471805599453)
        self.assertEqual(quillrank.search(index, "gamma"), [{"DocID": "d2", "Score": 0.7549127709068711}])
        # A handle that differs only above its low 32 bits names no index.
        self.assertEqual(quillrank.search(index + 2**32, "gamma"), [])
        self.assertEqual(quillrank.get_term_stats(index + 2**32, "alpha"), {"docCount": 0, "totalFreq": 0})

    def test_results_of_every_kind(self):
        index = example_index()
        tokenizer = quillrank.create_english_smart_tokenizer()
        # Position is a place in the document's list of distinct terms, whose
        # order is the index's own.
        matches = quillrank.get_matches(index, ["gamma", "delta", "beta"], "d2")
        self.assertEqual([(m["Term"], m["Frequency"]) for m in matches], [("gamma", 1), ("beta", 1)])
        self.assertEqual(sorted(m["Position"] for m in matches), [0, 1])
        cases = [
            (quillrank.get_matches(index, ["delta"], "d2"), None),
            (quillrank.get_matches(index, ["beta"], "nobody"), []),
            (quillrank.get_term_stats(index, "beta"), {"docCount": 2, "totalFreq": 2}),
            ([pair["Term"] for pair in quillrank.get_term_idfs_sorted(index, "term")], ["alpha", "beta", "gamma"]),
            (len(quillrank.get_all_term_idfs(index)), 3),
            (quillrank.batch_search(index, ["the gamma", ""], tokenizer, 0),
             [{"Query": "the gamma", "Results": [{"DocID": "d2", "Score": 0.7549127709068711}]},
              {"Query": "", "Results": []}]),
            (quillrank.get_tokenized_documents(quillrank.new_bm25_index(1, 1)), None),
            (quillrank.get_tokenized_documents(tokenizer), None),  # NULL: not an index
            (quillrank.add_document(quillrank.new_bm25_index(0, 0), "full", "text"), False),
            (quillrank.set_bm25_parameters(tokenizer, 1.2, 0.75, 0.25), False),
        ]
        for actual, expected in cases:
            self.assertEqual(actual, expected)

    def test_a_score_that_json_cannot_carry_raises(self):
        index = example_index()
        self.assertTrue(quillrank.set_bm25_parameters(index, -1, 0, 0.25))
        with self.assertRaises(ValueError):
            quillrank.search(index, "gamma")
        with self.assertRaises(ValueError):
            quillrank.batch_search(index, ["gamma"], quillrank.create_english_smart_tokenizer())

    def test_saving_and_loading_say_true_on_success(self):
        index = example_index()
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            loaded = quillrank.new_bm25_index(10, 10)
            self.assertTrue(quillrank.save_index(index, folder / "saved", include_documents=True))
            self.assertTrue(quillrank.load_index(loaded, folder / "saved", load_corpus=True))
            self.assertEqual(quillrank.search(loaded, "alpha beta"), quillrank.search(index, "alpha beta"))
            self.assertEqual(quillrank.get_tokenized_documents(loaded), quillrank.get_tokenized_documents(index))
            self.assertFalse(quillrank.save_index(index, folder / "missing" / "saved.json"))
            self.assertFalse(quillrank.load_index(loaded, folder / "missing.json"))

    def test_threads_sharing_one_index_take_turns(self):
        index = quillrank.new_bm25_index(100000, 0)
        threads, documents = 8, 300

        def add_and_search(thread):
            for i in range(documents):
                quillrank.add_document(index, f"{thread}-{i}", f"shared word{i} thread{thread}")
                quillrank.search(index, "shared", 5)

        workers = [threading.Thread(target=add_and_search, args=(t,)) for t in range(threads)]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        self.assertEqual(quillrank.get_term_stats(index, "shared"),
                         {"docCount": threads * documents, "totalFreq": threads * documents})
        self.assertEqual(len(quillrank.get_tokenized_documents(index)), threads * documents)


if __name__ == "__main__":
    unittest.main()
