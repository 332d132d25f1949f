// placeholder
#include <QTest>
class TestBrantor : public QObject {
    Q_OBJECT
private slots:
    void leer() {}
};
QTEST_MAIN(TestBrantor)
#include "tst_brantor.moc"
