-- The 14 board terminals of the Torvik: their settings (sent to the
-- controller) and their names (kept for the PC only).

CREATE TABLE [ZoneSurPCB] (
    [Zone]     INTEGER PRIMARY KEY,   -- terminal 1..14 (= Boucles.ZoneEx of its steps)
    [Debounce] INTEGER DEFAULT 22,    -- sent as one byte: 22 sensor, 4 push-button
    [Twr]      INTEGER DEFAULT 0      -- 0/1 to-write flag
);

-- A new terminal is a sensor (22, the low sensitivity): the structure tree
-- shows a terminal without commands as a normally closed contact, which is
-- how detectors are wired, and the less sensitive setting cannot make a
-- bouncing contact trigger twice. Twr 1: never sent yet.
WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 14)
INSERT INTO [ZoneSurPCB] ([Zone], [Debounce], [Twr])
SELECT n, 22, 1 FROM t;

CREATE TABLE [BorneSurCarte] (
    [NumBorne] INTEGER PRIMARY KEY,   -- order only: the n-th row names terminal n
    [Nom]      TEXT DEFAULT ''        -- 16 chars, never NULL
);

-- Default names say which terminal a naming box is for; the installer
-- replaces them with the room or device.
WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 14)
INSERT INTO [BorneSurCarte] ([NumBorne], [Nom])
SELECT n, 'Borne ' || n FROM t;
