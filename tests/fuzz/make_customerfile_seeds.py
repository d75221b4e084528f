#!/usr/bin/env python3
"""Writes the seeds of the customer-file open fuzz target.

    tests/fuzz/make_customerfile_seeds.py build-tests/bin/Reference.min

Each seed is an archive as the program writes it (one deflated entry,
Dupont.mmi) holding the template changed in one of the ways a damaged or
hostile file differs from a customer file, and one sound file.
"""
import os
import shutil
import sqlite3
import sys
import tempfile
import zipfile

HUGE = "printf('%.*c', 100000000, 'x')"

CASES = {
    "sound": [],
    "older_version": ["UPDATE [Password] SET [VersionReference] = 300"],
    "newer_version": ["UPDATE [Password] SET [VersionReference] = [VersionReference] + 1"],
    "view": ["DROP TABLE [Password]",
             "CREATE VIEW [Password] AS WITH RECURSIVE r(VersionReference) AS "
             "(SELECT 1 UNION ALL SELECT VersionReference + 1 FROM r) "
             "SELECT VersionReference FROM r WHERE VersionReference < 0"],
    "trigger": ["CREATE TRIGGER [Piege] AFTER UPDATE ON [Parts] BEGIN DELETE FROM [Parts]; END"],
    "generated_group_name": ["ALTER TABLE [Parts] RENAME TO [Ancien]",
                             "CREATE TABLE [Parts] ([Parts] INTEGER PRIMARY KEY, [Nom] TEXT "
                             "GENERATED ALWAYS AS (" + HUGE + ") VIRTUAL)",
                             "INSERT INTO [Parts] ([Parts]) SELECT [Parts] FROM [Ancien]",
                             "DROP TABLE [Ancien]"],
    "generated_step_column": ["ALTER TABLE [Boucles] ADD COLUMN [Piege] TEXT "
                              "GENERATED ALWAYS AS (" + HUGE + ") VIRTUAL"],
    "expression_index": ["CREATE INDEX [Lent] ON [Boucles] (length(printf('%.*c', 1000, 'x')))"],
    "virtual_table": ["CREATE VIRTUAL TABLE [Recherche] USING fts4([Texte])"],
    "table_of_its_own": ["CREATE TABLE [Autre] ([Texte] TEXT)"],
    "column_of_its_own": ["ALTER TABLE [Parts] ADD COLUMN [Autre] TEXT"],
    "table_missing": ["DROP TABLE [QelAu_Nom]"],
    "backup_table": ["CREATE TABLE \"QelAu_Qel_Tempo\" AS SELECT * FROM \"QelAu_Qel\""],
    "huge_names": ["UPDATE [Parts] SET [Nom] = printf('%.*c', 100000, 'p')",
                   "UPDATE [RelaisHelvan] SET [Nom] = printf('%.*c', 10000, 'r')"],
    "huge_port": ["UPDATE [IPConfig] SET [ip_port] = '9223372036854775807'"],
}


def archive(database, target):
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.write(database, "Dupont.mmi")


def main():
    template = sys.argv[1]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "customerfile-corpus")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, statements in CASES.items():
            database = os.path.join(work, name + ".mmi")
            shutil.copyfile(template, database)
            c = sqlite3.connect(database)
            for sql in statements:
                c.execute(sql)
            c.commit()
            c.execute("VACUUM")
            c.close()
            archive(database, os.path.join(out, name))
        # Only the data version table.
        database = os.path.join(work, "only_password.mmi")
        shutil.copyfile(template, database)
        c = sqlite3.connect(database)
        for (table,) in c.execute("SELECT name FROM sqlite_master WHERE type = 'table'").fetchall():
            if table != "Password":
                c.execute('DROP TABLE "%s"' % table.replace('"', '""'))
        c.commit()
        c.execute("VACUUM")
        c.close()
        archive(database, os.path.join(out, "only_password"))
        # A page of the steps zeroed: the rest reads as before.
        database = os.path.join(work, "damaged_page.mmi")
        shutil.copyfile(template, database)
        c = sqlite3.connect(database)
        root = c.execute("SELECT rootpage FROM sqlite_master WHERE name = 'Boucles'").fetchone()[0]
        size = c.execute("PRAGMA page_size").fetchone()[0]
        c.close()
        with open(database, "r+b") as f:
            f.seek((root - 1) * size)
            f.write(b"\0" * size)
        archive(database, os.path.join(out, "damaged_page"))
        # Not a database at all.
        text = os.path.join(work, "text.mmi")
        with open(text, "wb") as f:
            f.write(b"pas une base de donnees\n" * 100)
        archive(text, os.path.join(out, "not_a_database"))


if __name__ == "__main__":
    main()
