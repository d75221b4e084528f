-- Switch-off groups, conditions and the relay masks of the groups.

CREATE TABLE [Parts] (
    [Parts]         INTEGER PRIMARY KEY,  -- 2..5 switch-off groups 1..4, 6..9 conditions
    [Nom]           TEXT DEFAULT '',      -- 16 chars, sent to the controller
    [P_Zone]        TEXT DEFAULT '',      -- 8 chars, sent padded with FF bytes
    [P_TempsSortie] INTEGER DEFAULT 0,    -- long, sent as a word 0..65535
    [Prog]          INTEGER DEFAULT 0,    -- byte
    [Twr]           INTEGER DEFAULT 0     -- 0/1 to-write flag
);

-- Rows 2 to 9 only: the transfer sends every row above 1 with the index
-- Parts - 2, and the name lists hold exactly eight entries, so a further
-- row above 1 would break both; rows 0 and 1 would serve nothing. The names are plain ASCII because the controller
-- shows them on its display. P_Zone, P_TempsSortie and Prog are the
-- controller's own settings: empty and 0 leave a group or condition without
-- extra zone or exit delay. Twr 1: never sent yet.
INSERT INTO [Parts] ([Parts], [Nom], [P_Zone], [P_TempsSortie], [Prog], [Twr]) VALUES
    (2, 'Extinction 1', '', 0, 0, 1),
    (3, 'Extinction 2', '', 0, 0, 1),
    (4, 'Extinction 3', '', 0, 0, 1),
    (5, 'Extinction 4', '', 0, 0, 1),
    (6, 'Condition 1', '', 0, 0, 1),
    (7, 'Condition 2', '', 0, 0, 1),
    (8, 'Condition 3', '', 0, 0, 1),
    (9, 'Condition 4', '', 0, 0, 1);

CREATE TABLE [GroupeConfig] (
    [N°]            INTEGER PRIMARY KEY,  -- group number sent to the relay-group unit, 0..255
    [Nom]           TEXT DEFAULT '',      -- 16 chars; remote-switch groups only, never sent
    [SortieActivee] TEXT DEFAULT '',      -- 128 chars '0'/'1', 8 per QEL module
    [Twr]           INTEGER DEFAULT 0     -- 0/1 to-write flag
);

-- N° 1 to 4: the switch-off groups 1 to 4 (the editor takes the first four
-- rows in N° order, and the group number equals N°). N° 8 to 10: the
-- remote-switch groups 1 to 3 (number N° - 7). Seven rows in all, so that
-- the first four in N° order are exactly the switch-off groups. No relay is
-- selected at first; Twr 1: never sent yet.
INSERT INTO [GroupeConfig] ([N°], [Nom], [SortieActivee], [Twr]) VALUES
    (1, '', replace(printf('%128s', ''), ' ', '0'), 1),
    (2, '', replace(printf('%128s', ''), ' ', '0'), 1),
    (3, '', replace(printf('%128s', ''), ' ', '0'), 1),
    (4, '', replace(printf('%128s', ''), ' ', '0'), 1),
    (8, 'Télérupteur 1', replace(printf('%128s', ''), ' ', '0'), 1),
    (9, 'Télérupteur 2', replace(printf('%128s', ''), ' ', '0'), 1),
    (10, 'Télérupteur 3', replace(printf('%128s', ''), ' ', '0'), 1);
