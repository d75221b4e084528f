-- Program steps of the Torvik: one Boucles row and one BoucleNumCmdTorvik
-- row per step. Both tables arrive full with the template; the program
-- only ever flips rows between the free and the used state, it never
-- inserts or deletes one.
--
-- Steps are numbered 1 to 254. The step number travels as one byte and 255
-- means "no main step" in PasPrgPrincipal, so 254 is the highest usable
-- number. Step 0 is left out on purpose: a node key can end in a "000"
-- field that is not a step, and a reader that took it for step 0 would
-- rewrite or free the first command of the installation; without a row 0
-- such a slip fails loudly instead of corrupting a command. 254 steps in use
-- still show as 100 % on the resources gauge (254 / 255 rounds up).

CREATE TABLE [Boucles] (
    [Boucle]            INTEGER PRIMARY KEY,              -- step number 1..254
    [Nom]               TEXT COLLATE NOCASE DEFAULT '',   -- 16 chars: button id (16 hex digits) or keypad text
    [Type]              INTEGER DEFAULT 0,                -- wiring type 0..4, 3 virtual relay, 4 push-button
    [Fonction]          INTEGER DEFAULT 0,                -- 0 free, 8, 15, 16
    [Remarques]         TEXT COLLATE NOCASE DEFAULT '',   -- command kind word, '' on a free step
    [AdrEx]             INTEGER DEFAULT 0,
    [ZoneEx]            INTEGER DEFAULT 0,
    [ZoneType]          INTEGER DEFAULT 0,                -- 9 terminal, 11 virtual relay, 12 push-button
    [Delai]             INTEGER DEFAULT 0,                -- long
    [Analyse]           INTEGER DEFAULT 0,                -- long, carried to the controller unchanged
    [Confirm]           INTEGER DEFAULT 0,
    [Eject]             INTEGER DEFAULT 0,                -- long
    [Rearm]             INTEGER DEFAULT 0,
    [Domotique]         INTEGER DEFAULT 0,
    [JourSireneExt]     INTEGER DEFAULT 0,                -- 0/1
    [JourFlash]         INTEGER DEFAULT 0,                -- 0/1
    [JourSireneInt]     INTEGER DEFAULT 0,                -- 0/1
    [Jourteleph]        INTEGER DEFAULT 0,
    [JourCodeurBuzzer]  INTEGER DEFAULT 0,
    [JourSortieQel]     INTEGER DEFAULT 0,                -- QEL module 1..8, 0 none
    [JourSortieZoneQel] INTEGER DEFAULT 0,                -- relay 1..8, 0 none
    [JourSortieDuree]   INTEGER DEFAULT 0,                -- long, seconds
    [JourRelClav]       INTEGER DEFAULT 0,
    [JourRelClavDuree]  INTEGER DEFAULT 0,                -- long
    [NuitSireneExt]     INTEGER DEFAULT 0,                -- 0/1
    [NuitFlash]         INTEGER DEFAULT 0,                -- 0/1
    [NuitSireneInt]     INTEGER DEFAULT 0,                -- 0/1
    [nuitteleph]        INTEGER DEFAULT 0,
    [NuitCodeurBuzzer]  INTEGER DEFAULT 0,
    [NuitSortieQel]     INTEGER DEFAULT 0,
    [NuitSortieZoneQel] INTEGER DEFAULT 0,
    [NuitSortieDuree]   INTEGER DEFAULT 0,                -- long, seconds
    [NuitRelClav]       INTEGER DEFAULT 0,
    [NuitRelClavDuree]  INTEGER DEFAULT 0,                -- long
    [ActivePart1]       INTEGER DEFAULT 0,                -- 0/1, flag k = Parts row k + 1
    [ActivePart2]       INTEGER DEFAULT 0,
    [ActivePart3]       INTEGER DEFAULT 0,
    [ActivePart4]       INTEGER DEFAULT 0,
    [ActivePart5]       INTEGER DEFAULT 0,
    [ActivePart6]       INTEGER DEFAULT 0,
    [ActivePart7]       INTEGER DEFAULT 0,
    [ActivePart8]       INTEGER DEFAULT 0,
    [SuppDef]           INTEGER DEFAULT 0,
    [SuppTemp]          INTEGER DEFAULT 0,
    [ordreaffichage]    INTEGER DEFAULT 0,                -- set to 9999 by the transfer, read by nothing
    [Twr]               INTEGER DEFAULT 0                 -- 0/1 to-write flag
);

CREATE TABLE [BoucleNumCmdTorvik] (
    [NumBoucle]       INTEGER PRIMARY KEY,                -- = Boucles.Boucle
    [NumCommande]     INTEGER DEFAULT 0,                  -- 0 free, 1..10 main step, 255 second step
    [PasPrgPrincipal] INTEGER DEFAULT 255                 -- main step of a second step, 255 none
);

-- Every step starts free, in exactly the state a released step is left in:
-- Nom holds the step number as text (never NULL, the tree reads it as
-- text), everything else 0. The columns whose meaning lies with the
-- controller (Analyse, Confirm, Eject, Rearm, the phone, buzzer and keypad
-- relay columns, SuppDef, SuppTemp) are 0 as well: "not used" for a step
-- that does nothing.
--
-- Twr is 1: a new file has never been sent to any controller, so even the
-- changed-only transfer must carry every step once; otherwise a controller
-- that held another installation would keep its old steps.
WITH RECURSIVE step(n) AS (
    SELECT 1 UNION ALL SELECT n + 1 FROM step WHERE n < 254
)
INSERT INTO [Boucles] ([Boucle], [Nom], [Twr])
SELECT n, CAST(n AS TEXT), 1 FROM step;

WITH RECURSIVE step(n) AS (
    SELECT 1 UNION ALL SELECT n + 1 FROM step WHERE n < 254
)
INSERT INTO [BoucleNumCmdTorvik] ([NumBoucle], [NumCommande], [PasPrgPrincipal])
SELECT n, 0, 255 FROM step;
