/*
 * Plays a design back needle point by needle point, letting the user run, pause, jump or step
 * through it. Opening the dialog flattens the document's needle points into m_SlowDrawPoints and
 * resets the view's m_SlowDraw, the state that the dialog and the view share. Timer ticks, jumps
 * and steps change the position there and then go through ShowPosition, which updates the progress
 * bar and has the view repaint. m_pView must be set before OnInitDialog runs, since the point list
 * is built only there; without a view the controls still work but nothing plays. Closing stops
 * both timers and clears the open and playing flags.
 */
#include "frame/dialogs/SlowDrawDlg.h"

#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"
#include "platform/WindowPlace.h"
#include "view/QV518KView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <list>

using dialogs::Place;

// Creates and wires the controls only; the stored settings reach them in OnInitDialog. The slider
// and the two check boxes have no connections, because OnTimer polls them through ExchangeIn.
CSlowDrawDlg::CSlowDrawDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsSlowDrawSlowDraw));
    setFixedSize(dialogs::DialogRect(0, 0, 250, 80).size());
    Place(new QGroupBox(this), 0, 4, 2, 120, 74);
    Place(new QLabel(LoadFrameString(kIdsSlowDrawSpeed), this), 0, 10, 10, 50, 8);
    m_slider = Place(new QSlider(Qt::Horizontal, this), IDC_SPEED, 10, 20, 106, 15);
    m_slider->setRange(0, 100);
    Place(new QLabel(LoadFrameString(kIdsSlowDrawProgress), this), 0, 10, 40, 50, 8);
    m_progress = Place(new QProgressBar(this), IDC_PROGRESS, 10, 52, 106, 10);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    Place(new QGroupBox(this), 0, 128, 2, 118, 74);
    Place(new QPushButton(QStringLiteral("<-"), this), IDC_STEP_BACK, 134, 10, 24, 14);
    m_editStep = Place(new CToolTipEdit(this), IDC_STEP, 162, 10, 50, 14);
    Place(new QPushButton(QStringLiteral("->"), this), IDC_STEP_FORWARD, 216, 10, 24, 14);
    Place(new QPushButton(QStringLiteral("|<<"), this), IDC_TO_START, 134, 30, 24, 14);
    Place(new QPushButton(QStringLiteral("||"), this), IDC_PAUSE, 161, 30, 24, 14);
    Place(new QPushButton(QStringLiteral(">"), this), IDC_PLAY, 188, 30, 24, 14);
    Place(new QPushButton(QStringLiteral(">>|"), this), IDC_TO_END, 216, 30, 24, 14);
    m_count = Place(new QCheckBox(LoadFrameString(kIdsSlowDrawCount), this), IDC_COUNT, 134, 52, 50, 10);
    m_marker = Place(new QCheckBox(LoadFrameString(kIdsSlowDrawMarker), this), IDC_MARKER, 188, 52, 50, 10);
    // No button of its own is the default: Enter reaches OnOK, which does nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(Button(IDC_PLAY), &QPushButton::clicked, this, &CSlowDrawDlg::OnPlay);
    connect(Button(IDC_PAUSE), &QPushButton::clicked, this, &CSlowDrawDlg::OnPause);
    connect(Button(IDC_TO_START), &QPushButton::clicked, this, &CSlowDrawDlg::OnToStart);
    connect(Button(IDC_TO_END), &QPushButton::clicked, this, &CSlowDrawDlg::OnToEnd);
    connect(Button(IDC_STEP_FORWARD), &QPushButton::clicked, this, &CSlowDrawDlg::OnStepForward);
    connect(Button(IDC_STEP_BACK), &QPushButton::clicked, this, &CSlowDrawDlg::OnStepBack);
    connect(m_editStep, &QLineEdit::textEdited, this, &CSlowDrawDlg::OnChangeStep);
    connect(&m_timer, &QTimer::timeout, this, &CSlowDrawDlg::OnTimer);
    m_frameWatch.setInterval(50);
    connect(&m_frameWatch, &QTimer::timeout, this, &CSlowDrawDlg::KeepFrameInside);
}

CSlowDrawDlg::~CSlowDrawDlg() = default;

// Timer ticks per needle point: speed 0 gives 9, speed 50 gives 4, and from 80 up the result is 1.
// The lower bound matters because OnTimer divides by this value, and (99 - 95) / 10 would be 0.
int CSlowDrawDlg::TicksPerPoint(int speed)
{
    return std::max(1, (99 - speed) / 10);
}

void CSlowDrawDlg::OnInitDialog()
{
    m_editStep->m_bAllowMinus = FALSE;
    m_editStep->SetDecimals(0);
    m_editStep->setText(QString::asprintf("%d", m_nStep));
    QString tip = dialogs::LoadFileDialogString(dialogs::kIdsStepRange);
    // Each pass fills the first "%d" still left, so the lower bound takes the first place and the
    // upper bound the second.
    for (const int bound : {kStepMin, kStepMax})
        tip.replace(tip.indexOf(QLatin1String("%d")), 2, QString::number(bound));
    m_editStep->SetToolTipText(&tip, TRUE);
    PlaceFromWhereItWouldAppear();
    m_nTicks = 0;
    // Timeouts arrive through the event loop, so the controls below already hold the stored
    // settings when the first tick's ExchangeIn reads them back.
    m_timer.start(kTimerMs);
    m_slider->setValue(m_nSpeed);
    m_count->setChecked(m_bCount != FALSE);
    m_marker->setChecked(m_bMarker != FALSE);
    if (m_pView == nullptr)
        return;
    CSlowDrawState& state = m_pView->m_SlowDraw;
    CQV518KDoc& doc = m_pView->Document();
    std::list<CNeedlePoint> list;
    doc.BuildNeedlePointList(list);
    doc.m_SlowDrawPoints.assign(list.begin(), list.end());
    // Position counts from 0 to total inclusive, total meaning that the last point has been
    // passed.
    state.total = static_cast<int>(doc.m_SlowDrawPoints.size());
    state.position = 0;
    state.previous = 0;
    state.playing = false;
    state.count = m_bCount != FALSE;
    state.marker = m_bMarker != FALSE;
    state.open = true;
    ShowPosition();
    doc.UpdateAllViews(nullptr, 0);
}

void CSlowDrawDlg::PlaceFromWhereItWouldAppear()
{
    // Where a dialog of its owner appears: Qt centres it over the owner's window.
    adjustPosition(parentWidget());
    // Kept before it is pushed inside the work area, so that KeepFrameInside can repeat the
    // calculation from the same spot with the real frame size. Until then the owner's frame
    // margins serve as the guess.
    m_meantFrame = pos() + kOffset;
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QMargins guess = owner != nullptr ? platform::FrameMarginsOf(*owner) : QMargins();
    const QRect frame(m_meantFrame, size().grownBy(guess));
    move(platform::KeptInside(frame, platform::WorkAreaOf(owner != nullptr ? *owner : *this)).topLeft());
    // The real frame comes a moment after the dialog is shown (or never, with no manager).
    m_frameWaited.start();
    m_frameWatch.start();
}

// Runs every 50 ms until the window has a frame, then corrects the position once and stops, so
// that later moves by the user are left alone.
void CSlowDrawDlg::KeepFrameInside()
{
    // Equal frame and client rectangles mean that no frame has been added yet. After ten seconds
    // the polling gives up.
    if (!isVisible() || frameGeometry() == geometry()) {
        if (m_frameWaited.hasExpired(10000))
            m_frameWatch.stop();
        return;
    }
    m_frameWatch.stop();
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect frame = frameGeometry();
    const QRect kept = platform::KeptInside(QRect(m_meantFrame, frame.size()),
                                            platform::WorkAreaOf(owner != nullptr ? *owner : *this));
    if (kept.topLeft() != frame.topLeft())
        move(kept.topLeft());
}

// Copies the controls into the members and the view's state. It runs on every tick, even while
// paused, so a toggled check box takes effect without a handler of its own.
void CSlowDrawDlg::ExchangeIn()
{
    m_nSpeed = m_slider->value();
    m_bCount = m_count->isChecked() ? TRUE : FALSE;
    m_bMarker = m_marker->isChecked() ? TRUE : FALSE;
    if (m_pView != nullptr) {
        m_pView->m_SlowDraw.count = m_bCount != FALSE;
        m_pView->m_SlowDraw.marker = m_bMarker != FALSE;
    }
}

void CSlowDrawDlg::OnTimer()
{
    ExchangeIn();
    if (m_pView == nullptr)
        return;
    CSlowDrawState& state = m_pView->m_SlowDraw;
    if (!state.playing)
        return;
    // At speed 50 a point is added on ticks 0, 4, 8 and so on. Once position equals total, the
    // next due tick ends the playback instead of advancing. Ticks are counted only while playing.
    if (m_nTicks % static_cast<unsigned>(TicksPerPoint(m_nSpeed)) == 0) {
        if (state.position < state.total)
            ++state.position;
        else
            state.playing = false;
        ShowPosition();
    }
    m_nTicks = (m_nTicks + 1) % kTickWrap;
}

void CSlowDrawDlg::OnPlay()
{
    if (m_pView != nullptr)
        m_pView->m_SlowDraw.playing = true;
}

void CSlowDrawDlg::OnPause()
{
    if (m_pView != nullptr)
        m_pView->m_SlowDraw.playing = false;
}

void CSlowDrawDlg::OnToStart()
{
    if (m_pView == nullptr)
        return;
    m_pView->m_SlowDraw.position = 0;
    // Playback must stop here, or the next due tick would move on from the start again.
    m_pView->m_SlowDraw.playing = false;
    ShowPosition();
}

void CSlowDrawDlg::OnToEnd()
{
    if (m_pView == nullptr)
        return;
    // The playing flag may stay set: the next due tick finds position at total and clears it.
    m_pView->m_SlowDraw.position = m_pView->m_SlowDraw.total;
    ShowPosition();
}

// Returns the step within its bounds and writes a corrected value back to the field. Text that
// does not convert counts as 0 and so becomes kStepMin. setText does not emit textEdited, so
// OnChangeStep is not called from here.
int CSlowDrawDlg::ReadStep()
{
    // As _wtoi reads it: leading digits, 0 for none.
    const int value = m_editStep->text().trimmed().toInt();
    const int limited = std::clamp(value, kStepMin, kStepMax);
    if (limited != value)
        m_editStep->setText(QString::asprintf("%d", limited));
    m_nStep = limited;
    return limited;
}

void CSlowDrawDlg::OnStepForward()
{
    const int step = ReadStep();
    if (m_pView == nullptr)
        return;
    CSlowDrawState& state = m_pView->m_SlowDraw;
    // Stops at the end: with 500 points, a step of 10 from 495 gives 500.
    state.position = std::min(state.position + step, state.total);
    SteppedRefresh();
}

void CSlowDrawDlg::OnStepBack()
{
    const int step = ReadStep();
    if (m_pView == nullptr)
        return;
    CSlowDrawState& state = m_pView->m_SlowDraw;
    state.position = std::max(state.position - step, 0);
    SteppedRefresh();
}

// Shows the new position and waits for its painting, so that held or repeated steps are seen one
// by one. Callers must have checked m_pView.
void CSlowDrawDlg::SteppedRefresh()
{
    CSlowDrawState& state = m_pView->m_SlowDraw;
    const bool playing = state.playing;
    // The wait below processes events, timer ticks included; with playing still set, OnTimer would
    // move the position during the step.
    state.playing = false;
    ShowPosition();
    // Until the view has painted the step; a hidden or minimised view never paints, so
    // the wait ends there too, and after one second whatever happens.
    QElapsedTimer waited;
    waited.start();
    // Processing events can destroy the view, so it is reached through a guarded pointer from here
    // on.
    const QPointer<CQV518KView> view(m_pView);
    while (view && !view->m_SlowDraw.drawn && waited.elapsed() < kPaintWaitMs) {
        if (!view->isVisible() || (view->window()->windowState() & Qt::WindowMinimized) != 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (view)
        view->m_SlowDraw.playing = playing;
}

// Runs on the user's typing only. Emptying the field reads as 0 and puts the lower bound there,
// selected so that the next digit typed replaces it.
void CSlowDrawDlg::OnChangeStep()
{
    // _wtoi of the text; one outside 1..9999 is replaced by the nearer bound, selected.
    const int value = m_editStep->text().trimmed().toInt();
    if (value < kStepMin || value > kStepMax) {
        m_editStep->SetValueInt(std::clamp(value, kStepMin, kStepMax));
        m_editStep->setFocus();
        m_editStep->selectAll();
    }
    m_nStep = std::clamp(value, kStepMin, kStepMax);
}

void CSlowDrawDlg::ShowPosition()
{
    if (m_pView == nullptr)
        return;
    CSlowDrawState& state = m_pView->m_SlowDraw;
    // Cleared before the repaint is requested, so that SteppedRefresh waits for this position's
    // painting and not an earlier one.
    state.drawn = false;
    int percent = 0;
    // With 5 points, position 2 gives 50 and position 4 gives 100; position 5, the end, gives 125
    // and is cut to 100 below. Fewer than two points would divide by zero or less, so the bar
    // stays at 0.
    if (state.total >= 2)
        percent = static_cast<int>(static_cast<double>(state.position) / (state.total - 1) * 100.0 + 0.5);
    m_progress->setValue(std::clamp(percent, 0, 100));
    m_pView->m_bSlowDrawRefresh = true;
    m_pView->Invalidate();
    state.previous = state.position;
}

void CSlowDrawDlg::done(int result)
{
    // The close box and Escape: the timer stops, the view draws the design again.
    ExchangeIn();
    m_timer.stop();
    m_frameWatch.stop();
    if (m_pView != nullptr) {
        m_pView->m_SlowDraw.open = false;
        m_pView->m_SlowDraw.playing = false;
        m_pView->Invalidate();
    }
    CDialog::done(result);
}
