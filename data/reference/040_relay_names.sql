-- Names of the 64 relays of the eight QEL output modules (PC only, never
-- sent). Row p in NumRelais order is relay p mod 8 + 1 of module p div 8 + 1.

CREATE TABLE [RelaisHelvan] (
    [NumRelais] INTEGER PRIMARY KEY,  -- order only
    [Nom]       TEXT DEFAULT ''       -- 16 chars, never NULL
);

-- "QEL m - Relais r" (16 characters at most) names the relay by the same
-- module and relay numbers that the windows show until the installer gives
-- it a real name.
WITH RECURSIVE p(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM p WHERE n < 63)
INSERT INTO [RelaisHelvan] ([NumRelais], [Nom])
SELECT n + 1, 'QEL ' || (n / 8 + 1) || ' - Relais ' || (n % 8 + 1) FROM p;
