#include "master_fixture.h"
#include "master/form_dosen.h"
class TestLecturerForm : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(TestLecturerForm)
#include "test_lecturer_form.moc"
