"""The books the launcher opens, in the order of its buttons: the file names
of the book table, resources/books.tsv, which the build reads too."""

from pathlib import Path

TABLE = Path(__file__).resolve().parents[2] / "resources" / "books.tsv"

BOOKS = tuple(line.split("\t")[0] for line in TABLE.read_text().splitlines()
              if line and not line.startswith("#"))
