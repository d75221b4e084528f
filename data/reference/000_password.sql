-- Data version of the customer-file schema. Opening a customer file with an
-- older version upgrades it from this template.
CREATE TABLE [Password] (
    [VersionReference] INTEGER NOT NULL
);
INSERT INTO [Password] ([VersionReference]) VALUES (301);
