#pragma once

#include "patterns/PatternFactory.h"
#include "patterns/PatternRecords.h"
#include "platform/Geometry.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CPPattern;
class CPPatternPage;
class QPushButton;
class QTabWidget;

// The parameter wizard: a dialog with one tab per page of the chosen pattern's kind, OK
// and Cancel (no Apply). It owns the pattern (through its factory), connects the pages to
// it and draws the preview for every page. Enter never closes it: the key goes to the
// focused control. A page is initialised when it is first shown.
//
// Kinds and pages: 0 the bartack's page, 1 the eyelet's, 2 the half-moon's, 3 the series
// bartack's bartack, backtack and extra pages; the buttonholes 4 to 23 the zigzag, bartack
// (radial for 7 and 18, else rectangular), backtack, underlay, tension and extra pages. A kind without pages
// gets none (Init fails earlier for a kind without a pattern). New pattern kinds add their pages in AddPages.
class CPSheetPatternWizard : public QDialog
{
public:
    explicit CPSheetPatternWizard(QWidget* parent = nullptr);
    ~CPSheetPatternWizard() override;

    // Makes the pattern of the kind, gives it the limit and folder, creates the parameter
    // file with every pattern's defaults when it cannot be opened, loads the pattern's
    // record (defaults when that fails) and adds the pages. False for a kind without a
    // pattern or a file neither openable nor creatable.
    bool Init(int kind, const QString& name, const QString& folder, double limit);

    // Services for the pages.
    void PatternToPage();
    void PageToPattern();
    // The pattern's check of the index; when it passes the pattern regenerates.
    bool ValidateParameter(int index);
    // The pattern's range of the index, both bounds brought onto the precision's grid
    // (precision 0: 0.1 away from zero, then truncated). False when it has none.
    bool GetParameterRange(int index, double& maximum, double& minimum, int precision);
    void Generate();
    // Draws the pattern's preview list into the rectangle (DrawPreviewStream).
    int DrawPreview(CDC* dc, const CRect& rect);

    // After OK: saves the pattern's record; copies its header and records.
    bool SaveParameters();
    void GetResult(header& head, std::vector<EMBDATA>& records) const;

    // Adds a page after those of the kind: it gets the kind, the name, the sheet and the
    // pattern's values, and takes part in PatternToPage and PageToPattern.
    void AddPage(std::unique_ptr<CPPatternPage> page);

    CPPattern* Pattern() const { return m_pattern; }
    int Kind() const { return m_kind; }
    const QString& Name() const { return m_name; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    CPPatternPage* Page(int i) const { return m_pages.at(static_cast<std::size_t>(i)).get(); }
    QTabWidget* Tabs() const { return m_tabs; }

    // OK: the edit holding the focus runs its focus-loss cycle first (also when the
    // press on OK moved no focus, as in an inactive window), then the dialog closes.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddPages();
    void ActivatePage(int i);

    std::vector<std::uint8_t> m_previewStream;
    std::vector<std::unique_ptr<CPPatternPage>> m_pages;
    CPPatternFactory m_factory;
    QString m_name = QStringLiteral("NULL");
    int m_kind = -1;
    CPPattern* m_pattern = nullptr;
    QString m_folder = QStringLiteral("NULL");
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
