#pragma once

#include "document/formats/Dxf.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CLayerMarkCount;
class CLayerPreviews;
struct CLayerLists;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// Dialog 20276 "Select Import Layers": shown before a DXF drawing is opened or
// imported. It reads the drawing, shows one preview per layer (list 1001, sorted by
// name, several selectable) and one ticked check box per colour (list 1003, each
// item's data its COLORREF), and returns the chosen layers and colours with the
// choice "Outlines are connected automatically." (1071). Controls carry their ids as
// object names.
class CLayerSelDlg : public QDialog
{
public:
    static constexpr int IDD = 20276;
    static constexpr int IDC_LAYER_LIST = 1001;
    static constexpr int IDC_COLOUR_LIST = 1003;
    static constexpr int IDC_SELECT_ALL = 1004;
    static constexpr int IDC_CONNECT_AUTO = 1071;
    // Sizes of the layer previews and the colour swatches, in pixels.
    static constexpr int kPreviewSize = 128;
    static constexpr int kSwatchSize = 16;

    explicit CLayerSelDlg(QWidget* parent = nullptr);
    ~CLayerSelDlg() override;

    // How the drawing will be opened or imported once chosen, so that each layer's mark
    // says what taking that layer alone would do (the previews are converted the same
    // way); before the dialog shows. By default an open into a new design. Whether the
    // paths are joined is the dialog's own choice (check box 1071), not the settings'.
    void SetOpenSettings(const CDxfOpenSettings& settings) { m_Open = settings; }
    // Reads the drawing and checks that its layers give shapes; call before exec.
    // A negative status of the reader or the conversion, -14 when nothing can be drawn,
    // CDXF::kStopped when the user cancelled the read. The read and what the lists show
    // (every layer converted alone, in the list's order, and the previews the list shows
    // first drawn) are made behind the progress window (platform/ProgressWindow.h) while
    // the program's windows are shown, so the dialog shows them as it opens.
    short ReadDxfFile(const QString& path);
    // Copies of the layers and colours chosen; call after exec returned Accepted.
    void GetSelectedLayers(QStringList& names, std::vector<DWORD>& colours) const;
    void SelectAllLayers();
    // Whether every layer's mark (over the limit of a design or not) is known: the marks
    // are counted on a thread of their own after the list is filled, and each preview is
    // painted again with its mark when its count ends. They count the join as check box
    // 1071 chooses it: ticking or clearing it counts them all again, the count under way
    // stopped without waiting for it and the previews shown unmarked meanwhile (a mark
    // is put on a drawn preview as it is painted: nothing is drawn again).
    bool LayerMarksKnown() const;

    // Read by the owner after OK.
    bool m_ConnectAuto = false;

    void setVisible(bool visible) override;

protected:
    void accept() override;
    void done(int result) override;

private:
    void DoDataExchange(bool save);
    bool OnInitDialog();
    // The lists filled with what the read made (moved from).
    void FillLayerList(CLayerLists& lists);
    void FillColourList(const std::vector<DWORD>& colours);
    // Ends the marks' count and the previews' drawing, if either runs, within a few
    // needle points or shapes of its work, and waits for that.
    void StopLayerMarks();
    // Check box 1071 ticked or cleared: the marks counted again with the join or without.
    void OnConnectChanged(bool connect);

    QListWidget* m_ColourList = nullptr;
    QListWidget* m_LayerList = nullptr;
    QCheckBox* m_ConnectCheck = nullptr;
    CDXF m_Dxf;
    CDxfOpenSettings m_Open;
    QStringList m_LayerNames;
    QStringList m_SelLayers;
    std::vector<DWORD> m_Colours;
    QString m_Path;
    bool m_Filling = false;
    bool m_Initialised = false;
    std::unique_ptr<CLayerPreviews> m_Previews;
    std::unique_ptr<CLayerMarkCount> m_Marks;
    // What the read made for the lists, until they are filled.
    std::unique_ptr<CLayerLists> m_Lists;
};

// Dialog 192 "Import design": asked when the current design holds data, whether data
// read from the machine overwrites it (1011, mode 0) or is added to it (1050, mode 1).
// Cancel leaves the mode at 0; Enter ends with OK and mode 0.
class CImportDesignDlg : public QDialog
{
public:
    static constexpr int IDD = 192;
    static constexpr int IDC_OVERWRITE = 1011;
    static constexpr int IDC_IMPORT = 1050;

    explicit CImportDesignDlg(QWidget* parent = nullptr);

    int m_ImportMode = 0; // 0 overwrite the current design, 1 add to it

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
