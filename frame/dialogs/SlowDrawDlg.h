#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>

class CQV518KView;
class CToolTipEdit;
class QCheckBox;
class QProgressBar;
class QSlider;

// Slow Draw (dialog 182): plays the design's needle points back in sewing order on the
// view. The shared state (position, total, playing, drawn, Count, Marker) is the view's
// m_SlowDraw, which the view's painting reads; the dialog moves the position by its
// 100 ms timer at the slider's speed or by the step buttons, and refreshes the view.
// Enter does nothing; the close box and Escape close it.
//
// A step waits until the view has painted its result, so that playback goes on from
// what is on screen. The wait also ends when the view is hidden or minimised (it would
// never paint) and after one second in any case.
//
// It opens 400 pixels right of and 40 above where a dialog of its owner appears
// (centred over it), its whole frame, title bar included, kept in the screen's work
// area: before the window manager has framed it its frame is taken to be as wide as its
// owner's, and once framed it is moved again should the real frame differ.
class CSlowDrawDlg : public CDialog
{
public:
    static constexpr int IDD = 182;
    static constexpr int IDC_PLAY = 1016;
    static constexpr int IDC_PAUSE = 1017;
    static constexpr int IDC_SPEED = 1018;
    static constexpr int IDC_STEP_FORWARD = 1019;
    static constexpr int IDC_STEP_BACK = 1020;
    static constexpr int IDC_TO_END = 1021;
    static constexpr int IDC_STEP = 1022;
    static constexpr int IDC_TO_START = 1023;
    static constexpr int IDC_PROGRESS = 1015;
    static constexpr int IDC_COUNT = 1040;
    static constexpr int IDC_MARKER = 1041;
    static constexpr int kTimerMs = 100;
    static constexpr int kStepMin = 1;
    static constexpr int kStepMax = 9999;
    // The longest a step waits for the view's paint.
    static constexpr int kPaintWaitMs = 1000;
    // 9!: a multiple of every tick count, so the rhythm does not jump when it wraps.
    static constexpr unsigned kTickWrap = 362880;
    // Where it opens from where a dialog of its owner appears.
    static constexpr QPoint kOffset{400, -40};

    explicit CSlowDrawDlg(QWidget* parent = nullptr);
    ~CSlowDrawDlg() override;

    CQV518KView* m_pView = nullptr;
    int m_nStep = 1;
    int m_nSpeed = 50;
    BOOL m_bCount = TRUE;
    BOOL m_bMarker = TRUE;
    unsigned m_nTicks = 0;

    // Timer periods per needle point at a speed: (99 - speed) / 10, at least 1.
    static int TicksPerPoint(int speed);
    // One timer period.
    void OnTimer();
    void OnPlay();
    void OnPause();
    void OnToStart();
    void OnToEnd();
    void OnStepForward();
    void OnStepBack();
    // The position shown: the progress bar, the view asked to repaint.
    void ShowPosition();
    QProgressBar* Progress() const { return m_progress; }
    bool IsTimerActive() const { return m_timer.isActive(); }

protected:
    void OnInitDialog() override;
    // Enter does not close the dialog.
    void OnOK() override {}
    void done(int result) override;

private:
    // The frame's place: kOffset from where the dialog would appear, kept in the work area.
    void PlaceFromWhereItWouldAppear();
    // Once the window manager has framed the dialog, its real frame kept in the work area.
    void KeepFrameInside();
    int ReadStep();
    void OnChangeStep();
    void SteppedRefresh();
    void ExchangeIn();

    QTimer m_timer;
    QPoint m_meantFrame;
    QTimer m_frameWatch;
    QElapsedTimer m_frameWaited;
    CToolTipEdit* m_editStep = nullptr;
    QProgressBar* m_progress = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_count = nullptr;
    QCheckBox* m_marker = nullptr;
};
