/*
 * Runs the tabbed dialog that edits one pattern's parameters. Init creates the pattern, loads its
 * values from the folder's parameter file or falls back to defaults, then builds the pages for its
 * kind. The pattern is the shared state: PatternToPage and PageToPattern copy values between it
 * and the pages, ValidateParameter and Generate make it generate anew, and DrawPreview,
 * SaveParameters and GetResult read from it. Init has to succeed before the dialog is shown, since
 * there are no pages until then.
 */
#include "patterns/dialogs/PatternWizard.h"

#include "controls/ToolTipEdit.h"
#include "patterns/Pattern.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternPreview.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PageBackTack.h"
#include "patterns/dialogs/PageBarTackBarTack.h"
#include "patterns/dialogs/PageBarTackButtonhole.h"
#include "patterns/dialogs/PageExtra.h"
#include "patterns/dialogs/PageEyelet.h"
#include "patterns/dialogs/PageHalfMoon.h"
#include "patterns/dialogs/PageSeriesBartack.h"
#include "patterns/dialogs/PageTension.h"
#include "patterns/dialogs/PageUnderlay.h"
#include "patterns/dialogs/PageZigZag.h"
#include "patterns/dialogs/PatternStrings.h"
#include "platform/FileAccess.h"
#include "platform/Icon.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

CPSheetPatternWizard::CPSheetPatternWizard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(PatternText(pattern_text::kWizardCaption));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(PatternText(pattern_text::kOk), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel = new QPushButton(PatternText(pattern_text::kCancel), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    // Enter goes to the focused control, never to a default button.
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // accept is virtual, so this pointer still reaches the override below, which first commits an
    // edit in progress.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { ActivatePage(i); });
}

CPSheetPatternWizard::~CPSheetPatternWizard()
{
    // The pages go before the pattern they point at; removing their tabs activates none.
    disconnect(m_tabs, nullptr, this, nullptr);
    // m_pages owns the pages although Qt also parents them inside the tab widget; deleting them
    // here detaches them, so the base destructor does not delete them a second time.
    m_pages.clear();
    m_factory.Delete();
}

bool CPSheetPatternWizard::Init(int kind, const QString& name, const QString& folder, double limit)
{
    m_name = name;
    m_kind = kind;
    m_pattern = m_factory.Create(kind);
    if (m_pattern == nullptr) {
        return false;
    }
    m_pattern->SetLimit(limit);
    m_folder = folder;
    m_pattern->SetFolder(folder);
    // Opened just to learn whether the file can be read, and closed before
    // CreatePatternParameterFile may write it. Init gives up if it can be neither read nor
    // created.
    QFile file;
    const bool opens = platform::OpenRegularFileForReading(PatternParameterFilePath(folder), file);
    file.close();
    if (!opens && !CreatePatternParameterFile(folder)) {
        return false;
    }
    // A failed load is not an error: the defaults take its place. Either way the values must be
    // set before AddPages, which copies them into the pages.
    if (!m_pattern->Load(folder)) {
        m_pattern->SetDefaults();
    }
    AddPages();
    return true;
}

void CPSheetPatternWizard::AddPages()
{
    switch (m_kind) {
    case 0:
        AddPage(std::make_unique<CPPageBarTackBarTack>());
        break;
    case 1:
        AddPage(std::make_unique<CPPageEyelet>());
        break;
    case 2:
        AddPage(std::make_unique<CPPageHalfMoon>());
        break;
    case 3:
        AddPage(std::make_unique<CPPageBarTack355BarTack>());
        AddPage(std::make_unique<CPPageBackTack355BarTack>());
        AddPage(std::make_unique<CPPageExtra355BarTack>());
        break;
    default:
        if (m_kind >= 4 && m_kind <= 23) {
            AddPage(std::make_unique<CPPageZigZag>());
            // Kinds 7 and 18 are the list entries "_RADIAL" and "_EYE_RAD".
            if (m_kind == 7 || m_kind == 18) {
                AddPage(std::make_unique<CPPageBarTackRad>());
            } else {
                AddPage(std::make_unique<CPPageBarTackRct>());
            }
            AddPage(std::make_unique<CPPageBackTack>());
            AddPage(std::make_unique<CPPageUnderlay>());
            AddPage(std::make_unique<CPPageTension>());
            AddPage(std::make_unique<CPPageExtra>());
        }
        break;
    }
}

void CPSheetPatternWizard::AddPage(std::unique_ptr<CPPatternPage> page)
{
    page->SetKind(m_kind, m_name);
    page->SetSheet(this);
    // A page holds the pattern's values from the start, shown or not, so that a copy of
    // every page into the pattern never carries a page's empty members.
    if (m_pattern != nullptr) {
        page->SetParameters(*m_pattern);
    }
    // Stored before addTab, because adding the first tab emits currentChanged at once and
    // ActivatePage then looks the page up.
    m_pages.push_back(std::move(page));
    m_tabs->addTab(m_pages.back().get(), m_pages.back()->Caption());
}

void CPSheetPatternWizard::ActivatePage(int i)
{
    // The tab widget reports index -1 when it has no tabs.
    if (i < 0 || i >= PageCount()) {
        return;
    }
    CPPatternPage* page = Page(i);
    if (!page->IsInitialised()) {
        page->OnInitDialog();
    }
    page->OnSetActive();
}

void CPSheetPatternWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the dialog emits no currentChanged, so the page already in front is activated here;
    // its OnSetActive can therefore run more than once without a tab change.
    ActivatePage(m_tabs->currentIndex());
}

void CPSheetPatternWizard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Swallows an Enter that the focused control left unhandled, so it never reaches QDialog's
        // default button handling. Other keys, such as Escape, keep their usual effect.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPSheetPatternWizard::accept()
{
    // If OK arrives while an edit still has the focus, its focus-loss handling has not run yet, so
    // the page containing it is told to do that now. The dialog then closes whatever the outcome.
    if (auto* edit = dynamic_cast<CToolTipEdit*>(focusWidget())) {
        for (auto& page : m_pages) {
            if (page->isAncestorOf(edit)) {
                page->OnKillFocusEdit(*edit);
            }
        }
    }
    QDialog::accept();
}

void CPSheetPatternWizard::PatternToPage()
{
    if (m_pattern == nullptr) {
        return;
    }
    for (auto& page : m_pages) {
        page->SetParameters(*m_pattern);
    }
}

void CPSheetPatternWizard::PageToPattern()
{
    if (m_pattern == nullptr) {
        return;
    }
    // Pages are copied in tab order, so a value written by two pages ends up as the later one has
    // it. Generate is not called here.
    for (auto& page : m_pages) {
        page->GetParameters(*m_pattern);
    }
}

bool CPSheetPatternWizard::ValidateParameter(int index)
{
    if (m_pattern == nullptr || !m_pattern->Validate(index)) {
        return false;
    }
    // Generation runs just for an accepted value; after a rejected one the pattern is not
    // generated again.
    m_pattern->Generate();
    return true;
}

bool CPSheetPatternWizard::GetParameterRange(int index, double& maximum, double& minimum, int precision)
{
    if (m_pattern == nullptr || !m_pattern->GetRange(index, maximum, minimum)) {
        return false;
    }
    if (precision == 0) {
        // Truncates after a nudge of 0.1 away from zero, so a bound just short of a whole number
        // is not lost: 12.95 gives 13 and -2.95 gives -3, while 12.5 gives 12. Precisions outside
        // 0 to 4 leave the range unrounded.
        const auto toWhole = [](double v) { return std::trunc(v >= 0.0 ? v + 0.1 : v - 0.1); };
        maximum = toWhole(maximum);
        minimum = toWhole(minimum);
    } else if (precision >= 1 && precision <= 4) {
        RoundPatternValueToStep(maximum, precision);
        RoundPatternValueToStep(minimum, precision);
    }
    return true;
}

void CPSheetPatternWizard::Generate()
{
    if (m_pattern != nullptr) {
        m_pattern->Generate();
    }
}

int CPSheetPatternWizard::DrawPreview(CDC* dc, const CRect& rect)
{
    // Rebuilt on each draw; without a pattern an empty stream is drawn.
    m_previewStream =
        m_pattern != nullptr ? BuildPreviewStream(m_pattern->PreviewRecords()) : std::vector<std::uint8_t>();
    return DrawPreviewStream(*dc, rect, m_previewStream);
}

bool CPSheetPatternWizard::SaveParameters()
{
    return m_pattern != nullptr && m_pattern->Save(m_folder);
}

void CPSheetPatternWizard::GetResult(header& head, std::vector<EMBDATA>& records) const
{
    if (m_pattern == nullptr) {
        return;
    }
    // Has to be fetched while the wizard exists, as its destructor deletes the pattern. Without a
    // pattern both outputs stay untouched.
    head = m_pattern->Header();
    records = m_pattern->Records();
}
