-- Datora's demo database: addresses, stock and orders of a small shop.
-- An ordinary SQLite file; Datora describes its tables from the schema.
BEGIN;
CREATE TABLE Kunden (
  KundenNr INTEGER PRIMARY KEY,
  Anrede VARCHAR(10),
  Vorname VARCHAR(40),
  Nachname VARCHAR(40) NOT NULL,
  Strasse VARCHAR(60),
  PLZ VARCHAR(5),
  Ort VARCHAR(40),
  Telefon VARCHAR(30),
  Geburtstag DATE,
  Stammkunde BOOLEAN NOT NULL DEFAULT 0,
  Bemerkung TEXT
);
INSERT INTO Kunden VALUES
  (1, 'Frau', 'Anna', 'Müller', 'Hauptstraße 12', '80331', 'München', '089 123456', '1968-04-12', -1, 'Bestellt meist im Frühjahr.'),
  (2, 'Herr', 'Jürgen', 'Schäfer', 'Bahnhofstraße 3', '50667', 'Köln', '0221 98765', '1955-11-30', -1, NULL),
  (3, 'Frau', 'Özlem', 'Yilmaz', 'Am Markt 7', '20095', 'Hamburg', '040 555123', '1982-07-01', 0, 'Neukundin'),
  (4, 'Herr', 'Peter', 'O''Brien', 'Gartenweg 21', '10115', 'Berlin', NULL, NULL, 0, NULL),
  (5, 'Frau', 'Birgit', 'Weiß', 'Lindenallee 5', '01067', 'Dresden', '0351 44332', '1974-02-28', -1, NULL),
  (6, 'Herr', 'Ärne', 'Zänker', 'Schloßplatz 1', '70173', 'Stuttgart', '0711 2020', '1990-09-15', 0, 'Rechnung per Post'),
  (7, 'Frau', 'Claudia', 'Becker', 'Ringstraße 44', '60311', 'Frankfurt am Main', '069 7788', '1963-12-24', -1, NULL),
  (8, 'Herr', 'Thomas', 'Äbi', 'Seestraße 9', '78462', 'Konstanz', NULL, '1988-05-05', 0, NULL);

CREATE TABLE Artikel (
  ArtikelNr VARCHAR(10) PRIMARY KEY,
  Bezeichnung VARCHAR(60) NOT NULL,
  Warengruppe VARCHAR(30),
  Preis DOUBLE NOT NULL,
  Bestand INTEGER NOT NULL DEFAULT 0,
  Mindestbestand INTEGER NOT NULL DEFAULT 0
);
INSERT INTO Artikel VALUES
  ('A-0001', 'Kugelschreiber blau', 'Schreibwaren', 1.49, 250, 50),
  ('A-0002', 'Notizblock A5 kariert', 'Schreibwaren', 2.95, 120, 30),
  ('A-0003', 'Ordner breit', 'Büro', 3.79, 80, 20),
  ('A-0004', 'Tischleuchte LED', 'Büro', 39.90, 12, 5),
  ('A-0005', 'Schreibtischunterlage', 'Büro', 14.50, 0, 5),
  ('A-0006', 'Füllfederhalter', 'Schreibwaren', 24.99, 18, 10),
  ('A-0007', 'Radiergummi', 'Schreibwaren', 0.59, 500, 100),
  ('A-0008', 'Aktenvernichter', 'Büro', 89.00, 3, 2);

CREATE TABLE Bestellungen (
  BestellNr INTEGER PRIMARY KEY,
  KundenNr INTEGER NOT NULL REFERENCES Kunden(KundenNr),
  ArtikelNr VARCHAR(10) NOT NULL REFERENCES Artikel(ArtikelNr),
  Menge INTEGER NOT NULL,
  Bestelldatum DATE NOT NULL,
  Bezahlt BOOLEAN NOT NULL DEFAULT 0
);
INSERT INTO Bestellungen VALUES
  (1, 1, 'A-0001', 10, '2026-03-02', -1),
  (2, 1, 'A-0004', 1, '2026-03-02', -1),
  (3, 2, 'A-0003', 5, '2026-04-15', -1),
  (4, 3, 'A-0006', 2, '2026-05-20', 0),
  (5, 5, 'A-0002', 20, '2026-06-11', -1),
  (6, 7, 'A-0008', 1, '2026-09-30', 0),
  (7, 6, 'A-0007', 40, '2026-11-03', 0),
  (8, 4, 'A-0005', 1, '2026-12-01', 0);
CREATE INDEX Bestellungen_KundenNr ON Bestellungen(KundenNr);
COMMIT;
