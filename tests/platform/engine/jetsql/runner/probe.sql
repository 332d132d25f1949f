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
WITH RECURSIVE n(i) AS (SELECT 12 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
INSERT INTO Probe SELECT i, 'Zeile ' || i || ' Jürgen', CASE i % 3 WHEN 0 THEN 'Straße ' || i || char(9) || 'Köln' WHEN 1 THEN NULL ELSE 'plain ' || i END,
  i * 125, date('2000-01-01', '+' || i || ' days'), i * 7, i / 8.0, -(i % 2), NULL, CASE i % 4 WHEN 0 THEN i WHEN 1 THEN i * 0.5 WHEN 2 THEN 'ä' || i ELSE NULL END
FROM n;
