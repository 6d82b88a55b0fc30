#include "machineio/dialogs/XG855TransferWindow.h"

#include "machineio/formats/ImportExportStrings.h"
#include "platform/Icon.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

class CXG855TransferDlg final : public QDialog
{
public:
    CXG855TransferDlg(std::stop_source& stop, QWidget* parent) : QDialog(parent), m_stop(stop)
    {
        setObjectName(QStringLiteral("XG855Transfer"));
        setWindowTitle(LoadImportExportString(kStrXG855TransferTitle));
        setWindowIcon(ProgramIcon());
        setWindowModality(Qt::ApplicationModal);
        m_text = new QLabel(LoadImportExportString(kStrXG855Transferring), this);
        m_text->setObjectName(QString::number(kIdcTransferText));
        m_text->setWordWrap(true);
        auto* busy = new QProgressBar(this);
        busy->setObjectName(QString::number(kIdcTransferProgress));
        // No measure of the work: the bar runs to and fro while the unit is busy.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        m_cancel = new QPushButton(LoadImportExportString(kStrCancelButton), this);
        m_cancel->setObjectName(QStringLiteral("2"));
        connect(m_cancel, &QPushButton::clicked, this, &CXG855TransferDlg::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(m_cancel);
        buttons->addStretch(1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
        layout->addWidget(busy);
        layout->addLayout(buttons);
        setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    }

    // The session has ended: the window goes.
    void Finish() { QDialog::done(QDialog::Accepted); }

    // Cancel, Escape and the close box: the session is asked to stop; the window stays
    // until it has.
    void reject() override
    {
        if (m_stop.stop_requested())
            return;
        m_stop.request_stop();
        m_text->setText(LoadImportExportString(kStrXG855Stopping));
        m_cancel->setEnabled(false);
    }

private:
    std::stop_source& m_stop;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace

void CXG855TransferWindow::Run(const std::function<void(std::stop_token)>& work)
{
    std::stop_source stop;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    CXG855TransferDlg window(stop, owner);
    // What the session throws stays on its thread, and is thrown again here once the
    // window has gone, for the command that asked for the session to tell.
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &failure, token = stop.get_token()] {
        failure = platform::RunCatching([&] { work(token); });
    }));
    // The thread ends on its own side; the window hears of it through its own event
    // queue, also when the thread ended before the window's loop began.
    QObject::connect(
        worker.get(), &QThread::finished, &window, [&window] { window.Finish(); }, Qt::QueuedConnection);
    worker->start();
    window.exec();
    // Only the session's end closes the window; should anything else have, the session
    // is stopped. Either way it is waited for here.
    if (!worker->isFinished())
        stop.request_stop();
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}
