-- Configuration of the ZEF input modules 1 to 16 of a Helvan, as the
-- connected mode reads it from the modules and writes it back. Numbers are
-- written by the program as decimal text; INTEGER affinity stores them as
-- numbers and hands them back as the same digits.

CREATE TABLE [HelvanConfig1] (
    [ZefCent]        INTEGER NOT NULL,  -- module 1..16, bus address ZefCent + 19
    [Slot]           INTEGER NOT NULL,  -- button slot 0..31
    [IdTouchValue]   TEXT DEFAULT '255,255,255,255,255,255,255,255,',  -- 8 codes each with ',', up to 32 chars
    [QelAssocie1]    INTEGER DEFAULT 0,  -- byte
    [RelaisAssocie1] INTEGER DEFAULT 0,  -- byte
    [QelAssocie2]    INTEGER DEFAULT 0,
    [RelaisAssocie2] INTEGER DEFAULT 0,
    [QelAssocie3]    INTEGER DEFAULT 0,
    [RelaisAssocie3] INTEGER DEFAULT 0,
    [Present]        INTEGER DEFAULT 0,  -- 0/1 module found at the last probe
    PRIMARY KEY ([ZefCent], [Slot])
);
-- The transfers take a module's slots in the order in which
-- "SELECT * FROM [HelvanConfig1] WHERE [ZefCent] = n" returns them, with no
-- sort clause. That query runs on the (ZefCent, Slot) key index, and a full
-- scan follows the insertion order below, so either way the rows come in
-- slot order; readers may also sort on Slot. The table keeps its rowid like
-- every other table, for code that updates the row it has just read.

CREATE TABLE [HelvanConfig2] (
    [ZefCent]       INTEGER PRIMARY KEY,  -- module 1..16
    [Timer1]        INTEGER DEFAULT 0,    -- seconds 0..65535
    [Timer2]        INTEGER DEFAULT 0,
    [Timer3]        INTEGER DEFAULT 0,
    [Config]        INTEGER DEFAULT 0,    -- special-function flags, a byte
    [IdxButtonCT1]  INTEGER DEFAULT 255,  -- button index of cut-all 1, a byte
    [IdxButtonCT2]  INTEGER DEFAULT 255,
    [IdxButtonTmr1] INTEGER DEFAULT 255,
    [IdxButtonTmr2] INTEGER DEFAULT 255,
    [IdxButtonTmr3] INTEGER DEFAULT 255,
    [Present]       INTEGER DEFAULT 0     -- 0/1 module found at the last probe
);

-- Every module starts as a reset module leaves it: no button in any slot
-- (eight codes 255), no association (zeros), no special function, no
-- button index (255), timers 0. Writing a new file into a Helvan thus
-- amounts to a reset instead of sending made-up values.
WITH RECURSIVE
    m(z) AS (SELECT 1 UNION ALL SELECT z + 1 FROM m WHERE z < 16),
    s(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM s WHERE j < 31)
INSERT INTO [HelvanConfig1] ([ZefCent], [Slot])
SELECT z, j FROM m, s ORDER BY z, j;

WITH RECURSIVE m(z) AS (SELECT 1 UNION ALL SELECT z + 1 FROM m WHERE z < 16)
INSERT INTO [HelvanConfig2] ([ZefCent]) SELECT z FROM m;
