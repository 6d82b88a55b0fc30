#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Design Information (dialog 131): facts about the design, filled in by the caller
// before it runs, with the comment (at most 16 characters) and, for machines of type 41
// or without a machine, the end code (111..116) editable. The dialog reads nothing from
// the document; after IDOK the caller takes m_strComment and m_wEndCode.
class CDesignInfoDlg : public CDialog
{
public:
    static constexpr int IDD = 131;
    static constexpr int IDC_DESIGN_NAME = 1012;
    static constexpr int IDC_MASK_SIZE = 1013;
    static constexpr int IDC_STITCH_COUNT = 1014;
    static constexpr int IDC_LAST_VERSION = 1015;
    static constexpr int IDC_MAX_STITCH_LENGTH = 1016;
    static constexpr int IDC_MIN_STITCH_LENGTH = 1017;
    static constexpr int IDC_MAX_STITCHES = 1018;
    static constexpr int IDC_COMMENT = 1019;
    static constexpr int IDC_MODEL_NAME = 1020;
    static constexpr int IDC_SEWING_AREA = 1021;
    static constexpr int IDC_ORIGINAL_POSITION = 1022;
    static constexpr int IDC_NEEDLE_POINT_COUNT = 1023;
    static constexpr int IDC_FEED_COUNT = 1024;
    static constexpr int IDC_CODES = 1025;
    static constexpr int IDC_END_CODE = 1080;
    static constexpr int IDC_END_CODE_LABEL = 1094;
    static constexpr int kCommentLimit = 16;

    explicit CDesignInfoDlg(QWidget* parent = nullptr);
    ~CDesignInfoDlg() override;

    QString m_strComment;
    QString m_strDesignName;
    QString m_strModelName;
    QString m_strSewingArea;
    QString m_strLastVersion;
    QString m_strMaskSize;
    QString m_strMaxStitches;
    QString m_strMaxStitchLength;
    QString m_strMinStitchLength;
    QString m_strOriginalPosition;
    QString m_strStitchCount;
    int m_nFeedCount = 0;
    int m_nNeedlePointCount = 0;
    QString m_strCodes;
    WORD m_wEndCode = 111;
    int m_nMachineType = 0;
    CPoint m_ptOrigin{0, 0};
    int m_nStitchCount = 0;
    double m_dMaxStitchLength = 0.0;
    double m_dMinStitchLength = 0.0;
    int m_nMaxStitches = 0;
    CRect m_rcDesign{0, 0, 0, 0};
    double m_dScale = 0.0;
    BOOL m_bMachineSelected = FALSE;
    QString m_strFilePath;

    // Index 0..5 gives end code 111..116, any other 111.
    void SetEndCodeFromIndex(int index);
    // The time as the format of string 41658 writes it ("%H:%M:%S, %B %d, %Y"), with
    // the English month names whatever the locale.
    static QString FormatLastVersion(const QDateTime& time);

protected:
    void OnInitDialog() override;

private:
    void ExchangeOut();

    QLineEdit* m_editComment = nullptr;
    QComboBox* m_EndCodeCombo = nullptr;
    QLabel* m_EndCodeLabel = nullptr;
    QPlainTextEdit* m_editCodes = nullptr;
};
