"""The release's books: DIVIROZOVO_BOOKS_DIR names the folder they come
from; a folder that lacks one of them stops the configuration with a message
naming the missing book, and a zip packed from a folder of other books
holds those."""

import shutil
import subprocess
import zipfile
from pathlib import Path

import pytest

from toolkit.books import BOOKS

PROJECT = Path(__file__).resolve().parents[2]


@pytest.mark.parametrize("missing", BOOKS)
def test_a_books_folder_without_a_book_stops_the_configuration(scratch, missing):
    books = scratch / "books"
    books.mkdir()
    for book in BOOKS:
        if book != missing:
            shutil.copy(PROJECT / "samples" / book, books / book)
    result = subprocess.run(
        ["cmake", "-S", str(PROJECT), "-B", str(scratch / "build"), "-G", "Ninja",
         "-DDIVIROZOVO_TESTS=OFF", f"-DDIVIROZOVO_BOOKS_DIR={books}"],
        capture_output=True, text=True)
    assert result.returncode != 0
    message = " ".join(result.stderr.split())
    assert f"The release needs {missing}, and DIVIROZOVO_BOOKS_DIR (\"{books}\") has none." \
        in message, result.stderr


def test_a_zip_packed_from_a_books_folder_holds_those_books(other_books_zip, other_books):
    with zipfile.ZipFile(other_books_zip) as archive:
        for book in BOOKS:
            assert archive.read(book) == (other_books / book).read_bytes()
