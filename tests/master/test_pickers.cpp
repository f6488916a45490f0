#include "master_fixture.h"
#include "master/frm_browse_dn.h"
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
