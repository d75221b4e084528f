-- Release notes delivered with the program (Sebrin.004). The program copies
-- this file to Sebrin.005 at the first start and merges later versions into
-- that copy, which keeps the user's seen marks.
--
-- Rules the merge relies on: a note keeps its Numero in every later version,
-- and a note added later gets a Numero above every earlier one. Visible is
-- 1 for a note the user is to see once; only Usage 'Public' is ever shown.
-- FR, EN, AL (German) and NL hold the note in each interface language; PL
-- is a fifth language no interface uses.
CREATE TABLE [SebrinEvoNew] (
    [N°] INTEGER PRIMARY KEY AUTOINCREMENT,
    [Numero] INTEGER,
    [Release] VARCHAR(255),
    [DateRelease] VARCHAR(255),
    [FR] LONGTEXT,
    [NL] LONGTEXT,
    [EN] LONGTEXT,
    [AL] LONGTEXT,
    [PL] LONGTEXT,
    [Usage] VARCHAR(255),
    [Visible] TINYINT
);

CREATE TABLE [SebrinEvoBug] (
    [N°] INTEGER PRIMARY KEY AUTOINCREMENT,
    [Numero] INTEGER,
    [Release] VARCHAR(255),
    [DateRelease] VARCHAR(255),
    [FR] LONGTEXT,
    [NL] LONGTEXT,
    [EN] LONGTEXT,
    [AL] LONGTEXT,
    [PL] LONGTEXT,
    [Usage] VARCHAR(255),
    [Visible] TINYINT
);
