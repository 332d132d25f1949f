// Makes the pictures of the icon folder from an icon theme through the name map
// resources/Grafik.karte. Prints every name left without a picture, and writes them to the
// list file when one is given. Exits with 0 also when the theme is missing (the program then
// runs without pictures), with 1 when the map cannot be read or a file cannot be written.
//
//   datora_grafik --karte <map> --thema <theme folder> --ziel <Grafik folder> [--liste <file>]
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

// Finds an icon's file in the theme: size 16 looks for 16x16/<context>/<icon>.png, size 0 for
// scalable/<context>/<icon>.svg. The context folders are tried in order of name and the first hit
// wins. A missing size folder lists no contexts, so it ends in the same empty string as an unknown
// icon.
QString themeFile(const QString& theme, int size, const QString& icon)
{
    const QString folder = size > 0 ? QStringLiteral("%1x%1").arg(size) : QStringLiteral("scalable");
    const QString ext = size > 0 ? QStringLiteral(".png") : QStringLiteral(".svg");
    const QDir base(theme + u'/' + folder);
    for (const QString& context : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = base.filePath(context + u'/' + icon + ext);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The theme's picture at the size, drawn from its own bitmap of that size, or from the scalable
// picture, or scaled from the nearest bitmap.
QImage picture(const QString& theme, const QString& icon, int size)
{
    QString path = themeFile(theme, size, icon);
    if (!path.isEmpty()) {
        // A bitmap that cannot be read does not end the search; the scalable picture is tried
        // next.
        QImage img(path);
        if (!img.isNull())
            return img.convertToFormat(QImage::Format_ARGB32);
    }
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the drawing covers only part of them, so the rest
    // must be cleared first.
    img.fill(Qt::transparent);
    path = themeFile(theme, 0, icon);
    if (!path.isEmpty()) {
        QSvgRenderer svg(path);
        if (svg.isValid()) {
            QPainter p(&img);
            svg.render(&p, QRectF(0, 0, size, size));
            return img;
        }
    }
    // The order is fixed, whatever size is asked for: for 16, a bitmap of 32 is taken before one
    // of 24. The shape is kept, so a source of 32 x 24 becomes 16 x 12.
    for (int other : {32, 48, 24, 22, 16}) {
        path = themeFile(theme, other, icon);
        if (!path.isEmpty()) {
            QImage src(path);
            if (!src.isNull())
                return src.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
        }
    }
    // A null picture tells main that the theme has nothing for this icon.
    return QImage();
}

bool write(const QImage& img, const QString& path, const char* format, QTextStream& err)
{
    QImageWriter writer(path, format);
    if (!writer.write(img)) {
        err << "datora_grafik: " << path << ": " << writer.errorString() << "\n";
        return false;
    }
    return true;
}

// The RGB32 result has no transparency, so the picture is blended onto the colour: a half
// transparent black pixel on white becomes a middle grey.
QImage onBackground(const QImage& img, const QColor& background)
{
    QImage out(img.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform when constructed. With
    // "offscreen" the program needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString mapPath, theme, target, listPath;
    const QStringList args = app.arguments();
    // Options are read in pairs. An unknown option is skipped with its value, a last one without a
    // value is ignored, and a repeated one takes the later value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--karte")
            mapPath = args[i + 1];
        else if (args[i] == u"--thema")
            theme = args[i + 1];
        else if (args[i] == u"--ziel")
            target = args[i + 1];
        else if (args[i] == u"--liste")
            listPath = args[i + 1];
    }
    QFile map(mapPath);
    if (mapPath.isEmpty() || target.isEmpty() || !map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "datora_grafik: --karte <Datei> --thema <Ordner> --ziel <Ordner> [--liste <Datei>]\n";
        return 1;
    }
    if (!QDir().mkpath(target)) {
        err << "datora_grafik: " << target << " kann nicht angelegt werden\n";
        return 1;
    }
    // Without a theme the loop still runs: every name in the map then ends up in the missing list,
    // and ok stays true.
    const bool haveTheme = !theme.isEmpty() && QFileInfo(theme).isDir();
    if (!haveTheme)
        err << "datora_grafik: Symbolthema " << theme << " fehlt; Grafik/ bleibt ohne Bilder (scripts/setup installiert es)\n";

    QStringList missing;
    bool ok = true;
    int made = 0;
    QTextStream in(&map);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line is: name, icon, then formats. Only a '#' at its start makes a comment, so a
        // colour like #c0c0c0 may follow in a format.
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QString name = parts.value(0);
        const QString icon = parts.value(1);
        QStringList formats = parts.mid(2);
        if (formats.isEmpty())
            formats << QStringLiteral("ico");
        // The icon "-" marks a name known to have no picture. A name needs both sizes; if one is
        // null, no file is written for it and it is listed as missing.
        const QImage small = haveTheme && icon != u"-" ? picture(theme, icon, 16) : QImage();
        const QImage large = haveTheme && icon != u"-" ? picture(theme, icon, 32) : QImage();
        if (small.isNull() || large.isNull()) {
            missing << name;
            continue;
        }
        for (const QString& f : std::as_const(formats)) {
            const QString base = QDir(target).filePath(name);
            if (f == u"ico") {
                // write stands before "&& ok" so that it still runs after an earlier failure; the
                // other way round, one bad file would stop all later ones.
                ok = write(small, base + QStringLiteral("16.ico"), "ico", err) && ok;
                ok = write(large, base + QStringLiteral("32.ico"), "ico", err) && ok;
                made += 2;
            } else if (f.startsWith(QStringLiteral("bmp"))) {
                // The format is "bmp", an optional separator with a size, and an optional
                // "@colour". "bmp_24@#c0c0c0" has its '@' at 6, so size is "_24", n is 24 and the
                // ground is #c0c0c0. "bmp" alone gives both sizes on white.
                const int at = int(f.indexOf(u'@'));
                const QColor background = at >= 0 ? QColor(f.mid(at + 1)) : QColor(Qt::white);
                const QString size = f.mid(3, at >= 0 ? at - 3 : -1);
                if (size.isEmpty()) {
                    ok = write(onBackground(small, background), base + QStringLiteral("16.bmp"), "bmp", err) && ok;
                    ok = write(onBackground(large, background), base + QStringLiteral("32.bmp"), "bmp", err) && ok;
                    made += 2;
                } else {
                    // The first character is dropped as the separator; a size that is no number
                    // counts as 16. The file name carries no size, so two such formats on one line
                    // would write the same file.
                    const int n = size.mid(1).toInt();
                    const QImage img = picture(theme, icon, n > 0 ? n : 16);
                    ok = write(onBackground(img.isNull() ? small : img, background), base + QStringLiteral(".bmp"), "bmp", err) && ok;
                    ++made;
                }
            } else {
                err << "datora_grafik: unbekanntes Format " << f << " bei " << name << "\n";
                ok = false;
            }
        }
    }
    out << "datora_grafik: " << made << " Dateien in " << target << "\n";
    if (!missing.isEmpty())
        out << "datora_grafik: ohne Bild: " << missing.join(QStringLiteral(", ")) << "\n";
    if (!listPath.isEmpty()) {
        QFile list(listPath);
        // One name per line, each with its line end. With nothing missing the file is emptied, so
        // no names of an earlier run remain.
        if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            list.write((missing.join(u'\n') + (missing.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8());
    }
    return ok ? 0 : 1;
}
