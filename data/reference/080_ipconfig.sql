-- Settings of the installation's Ostrel IP interface and of the UDP link to
-- it: exactly one row, read by "SELECT * FROM [IPConfig]".

CREATE TABLE [IPConfig] (
    [IP_Address]             TEXT DEFAULT '',  -- contact address or host name
    [IP_LocalAddress]        TEXT DEFAULT '',  -- 12 digits, 3 per number
    [IP_LocalMask]           TEXT DEFAULT '',  -- 12 digits
    [IP_LocalGateway]        TEXT DEFAULT '',  -- 12 digits
    [ip_port]                TEXT DEFAULT '',  -- digits, the interface's port 1
    [IP_PortOffset_Helvan]   INTEGER DEFAULT 0, -- 0 port 1, 1 port 2, in the Helvan environment
    [Ip_PortOffset]          INTEGER DEFAULT 0, -- the same in the Torvik environment
    [IP_UserName]            TEXT DEFAULT '',  -- up to 26 chars
    [IP_Password]            TEXT DEFAULT '',  -- up to 26 chars
    [DDNS_Actif]             INTEGER DEFAULT 0, -- 0/1, NULL reads as active
    [DDNS_IPAdressDNSServer] TEXT DEFAULT '',  -- 12 digits
    [DDNS_User]              TEXT DEFAULT '',  -- up to 45 chars
    [DDNS_Pwd]               TEXT DEFAULT '',  -- up to 45 chars
    [DDNS_SiteName]          TEXT DEFAULT ''
);

-- An installation's interface is unknown until the installer enters it: the
-- four texts the link reads are empty (not NULL), so the link does not start
-- with a new file; both environments use port 1; the dynamic-DNS account is
-- off (0, because NULL would read as active); the address fields are empty,
-- which the window treats as not yet typed.
INSERT INTO [IPConfig] DEFAULT VALUES;
