// placeholder
#include <QTest>
class TestZentrale : public QObject {
    Q_OBJECT
private slots:
    void leer() {}
};
QTEST_MAIN(TestZentrale)
#include "tst_zentrale.moc"
