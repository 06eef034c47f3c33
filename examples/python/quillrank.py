"""The 17 functions of quillrank.h for Python, through ctypes.

Each C function has a Python function of the same name in snake case
(NewBM25Index is new_bm25_index). quillrank.h tells what each one does; here:

- Texts go in as UTF-8: a str is encoded, bytes pass as they are, None reads
  as the empty text. Paths go in as os.fsencode makes them.
- Result texts are copied into Python and then released with the C library's
  free. JSON results come back decoded (lists, dicts, None for "null");
  a result that came back as the empty text, because a score or IDF in it
  is NaN or infinite, raises ValueError.
- AddDocument, SetBM25Parameters, SaveIndex and LoadIndex give True for
  success (SaveIndex and LoadIndex return 0 for it in C).
- Calls on one index hold that index's lock, so Python threads never run two
  calls on one index at once, as the library requires; calls on different
  indexes, and tokenizer calls, run side by side.

The library is QUILLRANK_LIBRARY when that environment variable is set, else
the release build of this source tree when there is one, else the system's
libquillrank.so.0.
"""
import ctypes
import json
import os
import pathlib
import threading

_BUILT = pathlib.Path(__file__).resolve().parents[2] / "build/release/src/capi/libquillrank.so"


def _library_path():
    if os.environ.get("QUILLRANK_LIBRARY"):
        return os.environ["QUILLRANK_LIBRARY"]
    if _BUILT.exists():
        return str(_BUILT)
    return "libquillrank.so.0"


_lib = ctypes.CDLL(_library_path())
_free = ctypes.CDLL(None).free
_free.argtypes = [ctypes.c_void_p]
_free.restype = None

# A result text is taken as a plain address: ctypes would copy a c_char_p
# result into bytes and drop the address that free needs.
_TEXT, _RESULT = ctypes.c_char_p, ctypes.c_void_p
_HANDLE, _INT, _DOUBLE = ctypes.c_longlong, ctypes.c_int, ctypes.c_double
for _name, _restype, _argtypes in [
    ("HelloBM25", _RESULT, []),
    ("NewBM25Index", _HANDLE, [_INT, _INT]),
    ("AddDocument", _INT, [_HANDLE, _TEXT, _TEXT]),
    ("Search", _RESULT, [_HANDLE, _TEXT, _INT]),
    ("SetBM25Parameters", _INT, [_HANDLE, _DOUBLE, _DOUBLE, _DOUBLE]),
    ("CreateEnglishSmartTokenizer", _HANDLE, []),
    ("CreateSmartTokenizer", _HANDLE, [_TEXT]),
    ("TokenizeText", _RESULT, [_HANDLE, _TEXT]),
    ("BatchSearch", _RESULT, [_HANDLE, _TEXT, _HANDLE, _INT]),
    ("GetMatches", _RESULT, [_HANDLE, _TEXT, _TEXT]),
    ("GetTermIDF", _DOUBLE, [_HANDLE, _TEXT]),
    ("GetAllTermIDFs", _RESULT, [_HANDLE]),
    ("GetTermIDFsSorted", _RESULT, [_HANDLE, _TEXT]),
    ("GetTermStats", _RESULT, [_HANDLE, _TEXT]),
    ("SaveIndex", _INT, [_HANDLE, _TEXT, _INT]),
    ("LoadIndex", _INT, [_HANDLE, _TEXT, _INT]),
    ("GetTokenizedDocuments", _RESULT, [_HANDLE]),
]:
    _function = getattr(_lib, _name)
    _function.restype = _restype
    _function.argtypes = _argtypes

_locks = {}
_locks_guard = threading.Lock()


def _lock(index):
    with _locks_guard:
        return _locks.setdefault(index, threading.Lock())


def _utf8(text):
    return text.encode("utf-8") if isinstance(text, str) else text


def _path(path):
    return None if path is None else os.fsencode(path)


def _take(address):
    """The bytes of a result text, which is released; None for NULL."""
    if address is None:
        return None
    try:
        return ctypes.string_at(address)
    finally:
        _free(address)


def _decoded(address):
    text = _take(address)
    if text is None:
        return None
    if not text:
        raise ValueError("the result holds a NaN or infinite number, which JSON cannot carry")
    return json.loads(text)


def hello_bm25():
    return _take(_lib.HelloBM25()).decode("utf-8")


def new_bm25_index(doc_capacity, term_capacity=0):
    return _lib.NewBM25Index(doc_capacity, term_capacity)


def add_document(index, doc_id, content):
    with _lock(index):
        return _lib.AddDocument(index, _utf8(doc_id), _utf8(content)) == 1


def search(index, query, limit=0):
    with _lock(index):
        return _decoded(_lib.Search(index, _utf8(query), limit))


def set_bm25_parameters(index, k1, b, epsilon):
    with _lock(index):
        return _lib.SetBM25Parameters(index, k1, b, epsilon) == 1


def create_english_smart_tokenizer():
    return _lib.CreateEnglishSmartTokenizer()


def create_smart_tokenizer(language):
    return _lib.CreateSmartTokenizer(_utf8(language))


def tokenize_text(tokenizer, text):
    return _decoded(_lib.TokenizeText(tokenizer, _utf8(text)))


def batch_search(index, queries, tokenizer, limit=0):
    """queries: a list of query texts."""
    with _lock(index):
        return _decoded(_lib.BatchSearch(index, _utf8(json.dumps(queries)), tokenizer, limit))


def get_matches(index, tokens, doc_id):
    """tokens: a list of token texts."""
    with _lock(index):
        return _decoded(_lib.GetMatches(index, _utf8(json.dumps(tokens)), _utf8(doc_id)))


def get_term_idf(index, term):
    with _lock(index):
        return _lib.GetTermIDF(index, _utf8(term))


def get_all_term_idfs(index):
    with _lock(index):
        return _decoded(_lib.GetAllTermIDFs(index))


def get_term_idfs_sorted(index, sort_by):
    with _lock(index):
        return _decoded(_lib.GetTermIDFsSorted(index, _utf8(sort_by)))


def get_term_stats(index, term):
    with _lock(index):
        return _decoded(_lib.GetTermStats(index, _utf8(term)))


def save_index(index, path, include_documents=False):
    with _lock(index):
        return _lib.SaveIndex(index, _path(path), int(bool(include_documents))) == 0


def load_index(index, path, load_corpus=False):
    with _lock(index):
        return _lib.LoadIndex(index, _path(path), int(bool(load_corpus))) == 0


def get_tokenized_documents(index):
    """The token lists; None for an unknown index and for one that has none."""
    with _lock(index):
        return _decoded(_lib.GetTokenizedDocuments(index))
