-- A table as another program leaves it: umlauts, tabs and line breaks inside cells, NULLs,
-- Currency, dates, numbers, texts that are not valid UTF-8 and a column of mixed storage.
CREATE TABLE Probe (Nr INTEGER PRIMARY KEY, Name TEXT(50), Notiz MEMO, Betrag CURRENCY, Datum DATETIME,
                    Menge LONG, Wert DOUBLE, Aktiv BIT, Bild LONGBINARY, Gemischt);
INSERT INTO Probe VALUES
 (1, 'Müller', 'Grüße aus Köln', 120000, '2026-12-26', 42, 0.1, -1, X'0102', 7),
 (2, 'Hauptstraße' || char(9) || '5', 'erste Zeile' || char(10) || 'zweite Zeile', 55000, '2026-12-26 10:30:00', -5, -2.5, 0, NULL, 2.5),
 (3, char(9) || 'Tab vorn', 'Ä' || char(9) || 'x' || char(13) || char(10) || 'ö' || char(13), -1, '1899-12-30 08:15:00', 2147483647, 1e300, 1, X'', 'Text'),
 (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (5, '', '', 0, 'kein Datum', 0, 0.0, 0, X'FF', X'00'),
 (6, 'nur ASCII' || char(9) || 'mit Tab' || char(10), 'Tab hinter Umlaut ü' || char(9) || 'und CR' || char(13) || 'Ende', 123456789012, 46000.5, -2147483648, 0.3333333333333333, -1, NULL, -12),
 (7, CAST(X'C328' AS TEXT), CAST(X'FF41' AS TEXT), 1, '2000-02-29 23:59:59', 1, 1.5e-4, 0, NULL, CAST(X'EDA080' AS TEXT)),
 (8, CAST(X'C0AF' AS TEXT), CAST(X'41E282' AS TEXT), 10000, '9999-12-31', 2, 123456789012345.0, 0, NULL, CAST(X'F48FBFBF' AS TEXT)),
 (9, CAST(X'EFBBBF41' AS TEXT), CAST(X'F0909080' AS TEXT), 99990000, '0100-01-01', 3, -0.0001, -1, NULL, CAST(X'F4908080' AS TEXT)),
 (10, 'Smiley 😀 und €', CAST(X'410042' AS TEXT), 12345, '2026-01-02 00:00:01', 4, 4.35, 0, NULL, 'ß' || char(9)),
 (11, 'Ölaf' || char(10) || char(10), replace(hex(zeroblob(10000)), '0', 'ö'), 5, '1970-05-01', 5, 1e16, -1, NULL, NULL);
-- Dates in every form a file may hold them, some twice: with a T, midnight written out, parts
-- of a second, a day that does not exist, blanks around, German order, an hour the clock skips.
INSERT INTO Probe (Nr, Name, Datum) VALUES
 (600, 'T', '2026-12-26T10:30:00'), (601, 'Mitternacht', '2026-12-26 00:00:00'), (602, 'Bruchteil', '2026-12-26 10:30:00.5'),
 (603, 'Februar', '2026-02-30'), (604, 'Blank', ' 2026-12-26'), (605, 'deutsch', '26.12.2026'), (606, 'Sommerzeit', '2026-03-29 02:30:00'),
 (607, 'T', '2026-12-26T10:30:00'), (608, 'Mitternacht', '2026-12-26 00:00:00'), (609, 'Bruchteil', '2026-12-26 10:30:00.5'),
 (610, 'Februar', '2026-02-30'), (611, 'Blank', ' 2026-12-26'), (612, 'deutsch', '26.12.2026'), (613, 'Sommerzeit', '2026-03-29 02:30:00'),
 (614, 'Jahr 0', '0000-01-01'), (615, 'Zahl', 45000), (616, 'Zahl', 45000), (617, 'lang', '2026-12-26 10:30:00 und noch viel mehr Text danach');
WITH RECURSIVE n(i) AS (SELECT 12 UNION ALL SELECT i + 1 FROM n WHERE i < 599)
INSERT INTO Probe SELECT i, 'Zeile ' || i || ' Jürgen', CASE i % 3 WHEN 0 THEN 'Straße ' || i || char(9) || 'Köln' WHEN 1 THEN NULL ELSE 'plain ' || i END,
  i * 125, datetime('2000-01-01', '+' || (i % 50) || ' days', CASE i % 7 WHEN 0 THEN '+36000 seconds' ELSE '+0 seconds' END), i * 7, i / 8.0, -(i % 2), NULL, CASE i % 4 WHEN 0 THEN i WHEN 1 THEN i * 0.5 WHEN 2 THEN 'ä' || i ELSE NULL END
FROM n;
