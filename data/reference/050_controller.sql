-- Controller data that the full transfer sends as it stands: outputs,
-- identity, keypad users and display messages. No window edits them.

CREATE TABLE [Sorties] (
    [sortie]  INTEGER PRIMARY KEY,    -- output number, sets the sending order only
    [Delai]   INTEGER DEFAULT 0,      -- long, sent as a word 0..65535
    [Duree]   INTEGER DEFAULT 0,      -- long, sent as a word 0..65535
    [FAlarme] INTEGER DEFAULT 0,      -- byte
    [Confirm] INTEGER DEFAULT 0,      -- byte
    [Twr]     INTEGER DEFAULT 0       -- 0/1 to-write flag
);

CREATE TABLE [Divers] (
    [NomCentrale] TEXT DEFAULT '',    -- 16 chars
    [Ref_Client]  TEXT DEFAULT '',    -- 6 chars
    [Version]     TEXT DEFAULT '',    -- 4 chars, written by the controller test
    [Language]    INTEGER DEFAULT 1,  -- the controller's language code, a byte
    [Twr]         INTEGER DEFAULT 0   -- 0/1 to-write flag
);

CREATE TABLE [user] (
    [user]           INTEGER PRIMARY KEY,  -- only users below 10 are sent
    [Active]         INTEGER DEFAULT 0,
    [Nom]            TEXT DEFAULT '',      -- 16 chars
    [Part1]          INTEGER DEFAULT 0,
    [Part2]          INTEGER DEFAULT 0,
    [Part3]          INTEGER DEFAULT 0,
    [Part4]          INTEGER DEFAULT 0,
    [Part5]          INTEGER DEFAULT 0,
    [Part6]          INTEGER DEFAULT 0,
    [Part7]          INTEGER DEFAULT 0,
    [Part8]          INTEGER DEFAULT 0,
    [Attribut]       INTEGER DEFAULT 0,
    [MAttribut]      INTEGER DEFAULT 0,
    [Password]       TEXT DEFAULT '',      -- keypad code, up to 8 digits
    [Up_Dl_Nr]       INTEGER DEFAULT 0,
    [KeyboardAccess] INTEGER DEFAULT 0,
    [Twr]            INTEGER DEFAULT 0     -- 0/1 to-write flag
);

-- One table per interface language: Messages French, Messages_E English,
-- Messages_D German, Messages_NL Dutch. At most 256 rows each.
CREATE TABLE [Messages] (
    [numero]      INTEGER PRIMARY KEY,     -- order only
    [Description] TEXT                     -- 16 chars, NULL sent as spaces
);
CREATE TABLE [Messages_E] (
    [numero]      INTEGER PRIMARY KEY,
    [Description] TEXT
);
CREATE TABLE [Messages_D] (
    [numero]      INTEGER PRIMARY KEY,
    [Description] TEXT
);
CREATE TABLE [Messages_NL] (
    [numero]      INTEGER PRIMARY KEY,
    [Description] TEXT
);

-- The identity row must exist (the transfer and the controller test both
-- take the first row without checking). NomCentrale names the controller
-- kind until the installer's data replaces it; the customer reference is
-- left empty; the version is filled in by the first controller test.
-- Language 1 is French, the same numbering as the program's own languages.
-- Twr 1: never sent yet.
INSERT INTO [Divers] ([NomCentrale], [Ref_Client], [Version], [Language], [Twr])
VALUES ('Torvik', '', '', 1, 1);

-- Sorties, user and the four message tables stay empty. What they hold is
-- the controller's own configuration (output delays and durations, keypad
-- users and codes, its display texts), and no value for them is known to
-- this program. The transfer sends every row these tables hold, so a
-- guessed row would overwrite the controller's real setting, for example
-- zero a siren duration or disable the installer's keypad code; an empty
-- table sends nothing and leaves the controller as it is.
