-- The translation table: the message number, then one text per language.
-- The program addresses the language columns by position (1 French,
-- 2 English, 3 German, 4 Dutch), never by name.
CREATE TABLE [traduction] (
    [index] INTEGER PRIMARY KEY,
    [Francais] TEXT,
    [Anglais] TEXT,
    [Allemand] TEXT,
    [Neerlandais] TEXT
);
