-- QEL Audio modules, their input and output names and their 100 audio
-- commands. The template holds no module: modules are added in the QEL
-- Audio window, which creates the 1 + 8 + 100 rows of each.
--
-- Upgrading an older customer file copies their rows through the columns
-- both files have, matched by name.

CREATE TABLE [QelAu_Qel] (
    [AdresseQel] INTEGER PRIMARY KEY,   -- 1..16, bus address AdresseQel + 79
    [NomQel]     TEXT DEFAULT '',       -- module name, trimmed
    [MonoStereo] TEXT DEFAULT 'Stereo', -- 'Stereo' or 'Mono'
    [QelModifie] INTEGER DEFAULT 0      -- 0/1
);

CREATE TABLE [QelAu_Nom] (
    [AdresseQel] INTEGER,               -- module 1..16
    [Type]       TEXT COLLATE NOCASE,   -- 'Input' or 'Output'
    [Nom]        TEXT DEFAULT '',       -- input or output name
    [Numero]     INTEGER                -- 1..4 stereo, 1..8 mono
);

CREATE TABLE [QelAu_CommandeAudio] (
    [AdresseQel]       INTEGER NOT NULL,                    -- module 1..16
    [NumCommande]      INTEGER NOT NULL,                    -- 1..100
    [NomCommande]      TEXT DEFAULT '',
    [ByteSerialNumber] TEXT DEFAULT 'FFFFFFFFFFFFFFFF',     -- 16 hex digits, all F = no button
    [Function]         INTEGER DEFAULT 0,                   -- 0..7
    [Data1]            INTEGER DEFAULT 0,                   -- byte
    [Data2]            INTEGER DEFAULT 0,                   -- byte
    [Data3]            INTEGER DEFAULT 0,                   -- byte
    [Output]           INTEGER DEFAULT 0,                   -- output bits, a byte
    [Twr]              INTEGER DEFAULT 0,                   -- 0/1 to-write flag
    PRIMARY KEY ([AdresseQel], [NumCommande])
);
