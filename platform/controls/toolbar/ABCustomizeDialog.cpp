/*
 * Builds a dialog of three pages, for bands, commands and options, whose handlers write straight
 * to the bar. List items carry a key instead of a pointer: the band's name, or the tool's index
 * within its band, and the object is looked up again on each use. After a change the handlers call
 * touch(), which notes it and lays the bar out anew. Selecting a row loads the detail controls
 * from the bar, through bandSelected for bands and commandSelected for tools.
 */
#include "ABCustomizeDialog.h"

#include "ActiveBar2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString bandTitle(const ABBand* b)
{
    return b->caption().isEmpty() ? b->name() : b->caption();
}

// Turns a caption into plain list text. The doubled "&&" stands for a real ampersand and is parked
// as a control character while the single ones are removed: "Laden && &Speichern" becomes "Laden &
// Speichern". Removing first would lose the real one.
QString withoutAccessKey(QString s)
{
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(u'&');
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}
} // namespace

// The bar must exist, since its texts, font and settings are read at once, and it has to outlive
// the dialog, which keeps the plain pointer. Controls get their starting values before the signals
// are connected, so merely opening the dialog changes nothing on the bar and leaves changed()
// false.
ABCustomizeDialog::ABCustomizeDialog(ActiveBar2* bar, QWidget* parent) : QDialog(parent ? parent : bar), m_bar(bar)
{
    setObjectName(QStringLiteral("ABCustomizeDialog"));
    setWindowTitle(bar->localizedText(0));
    setFont(bar->font());
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("Register"));

    // Bands.
    auto* bandPage = new QWidget;
    m_bands = new QListWidget;
    m_bands->setObjectName(QStringLiteral("lstSymbolleisten"));
    m_dock = new QComboBox;
    m_dock->setObjectName(QStringLiteral("cboAndocken"));
    // The position in this list is the docking area number handed to setDockingArea, from 0 for
    // the first entry to 3 for the last, so the order must not change.
    m_dock->addItems({QStringLiteral("Oben"), QStringLiteral("Unten"), QStringLiteral("Links"), QStringLiteral("Rechts")});
    m_line = new QSpinBox;
    m_line->setObjectName(QStringLiteral("spnZeile"));
    m_line->setRange(0, 20);
    auto* reset = m_reset = new QPushButton(bar->localizedText(10));
    reset->setObjectName(QStringLiteral("cmdZuruecksetzen"));
    auto* resetAll = new QPushButton(bar->localizedText(31));
    resetAll->setObjectName(QStringLiteral("cmdAlleZuruecksetzen"));
    auto* bandButtons = new QVBoxLayout;
    auto* place = new QFormLayout;
    place->addRow(QStringLiteral("Position:"), m_dock);
    place->addRow(QStringLiteral("Zeile:"), m_line);
    bandButtons->addLayout(place);
    bandButtons->addWidget(reset);
    bandButtons->addWidget(resetAll);
    bandButtons->addStretch(1);
    auto* bandLayout = new QHBoxLayout(bandPage);
    bandLayout->addWidget(m_bands, 1);
    bandLayout->addLayout(bandButtons);
    tabs->addTab(bandPage, bar->localizedText(1));

    // Commands.
    auto* commandPage = new QWidget;
    m_categories = new QListWidget;
    m_categories->setObjectName(QStringLiteral("lstKategorien"));
    m_commands = new QListWidget;
    m_commands->setObjectName(QStringLiteral("lstBefehle"));
    m_caption = new QLineEdit;
    m_caption->setObjectName(QStringLiteral("txtBeschriftung"));
    m_description = new QLabel;
    m_description->setObjectName(QStringLiteral("lblBeschreibung"));
    m_description->setWordWrap(true);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(bar->localizedText(25)), 0, 0);
    lists->addWidget(new QLabel(bar->localizedText(26)), 0, 1);
    lists->addWidget(m_categories, 1, 0);
    lists->addWidget(m_commands, 1, 1);
    auto* details = new QFormLayout;
    details->addRow(QStringLiteral("Beschriftung:"), m_caption);
    details->addRow(bar->localizedText(32) + u':', m_description);
    auto* commandLayout = new QVBoxLayout(commandPage);
    commandLayout->addLayout(lists, 1);
    commandLayout->addLayout(details);
    tabs->addTab(commandPage, bar->localizedText(11));

    // Options.
    auto* optionPage = new QWidget;
    auto* personal = new QGroupBox(bar->localizedText(39));
    m_personalized = new QCheckBox(bar->localizedText(35));
    m_personalized->setObjectName(QStringLiteral("chkPersonalisiert"));
    (new QVBoxLayout(personal))->addWidget(m_personalized);
    auto* more = new QGroupBox(bar->localizedText(38));
    m_tips = new QCheckBox(bar->localizedText(14));
    m_tips->setObjectName(QStringLiteral("chkQuickinfo"));
    m_tipKeys = new QCheckBox(bar->localizedText(15));
    m_tipKeys->setObjectName(QStringLiteral("chkQuickinfoTasten"));
    auto* moreLayout = new QVBoxLayout(more);
    moreLayout->addWidget(m_tips);
    moreLayout->addWidget(m_tipKeys);
    auto* optionLayout = new QVBoxLayout(optionPage);
    optionLayout->addWidget(personal);
    optionLayout->addWidget(more);
    optionLayout->addStretch(1);
    tabs->addTab(optionPage, bar->localizedText(12));

    auto* close = new QPushButton(bar->localizedText(22));
    close->setObjectName(QStringLiteral("cmdSchliessen"));
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs);
    main->addLayout(bottom);
    resize(520, 380);

    // Any value other than 0 counts as on; the handler writes back only 1 or 0.
    m_personalized->setChecked(bar->personalizedMenus() != 0);
    m_tips->setChecked(bar->showToolTips());
    m_tipKeys->setChecked(bar->showShortcutsInToolTips());
    // Shortcuts appear inside tooltips, so this choice is open only while tooltips are on; the
    // m_tips handler keeps the two in step.
    m_tipKeys->setEnabled(bar->showToolTips());
    fillBands();
    // Popup bands are included here, unlike in fillBands, so the tools inside menus can be edited
    // too.
    for (ABBand* b : bar->bands()) {
        auto* item = new QListWidgetItem(withoutAccessKey(bandTitle(b)), m_categories);
        item->setData(Qt::UserRole, b->name());
    }
    m_categories->setCurrentRow(0);
    // Called directly because the row change above has no handler connected yet.
    fillCommands();

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bands, &QListWidget::currentRowChanged, this, [this] { bandSelected(); });
    connect(m_bands, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also comes when code sets an item's text, data or check mark, not only on a
        // click.
        if (m_filling)
            return;
        if (ABBand* b = m_bar->band(item->data(Qt::UserRole).toString())) {
            b->setVisible(item->checkState() == Qt::Checked);
            touch();
        }
    });
    // activated is sent only for a choice by the user, not when bandSelected sets the index.
    connect(m_dock, &QComboBox::activated, this, [this](int side) {
        if (ABBand* b = selectedBand(); b && !m_filling) {
            b->setDockingArea(side);
            touch();
        }
    });
    // valueChanged is also sent by setValue. The m_filling check keeps bandSelected from writing
    // the number it has just loaded back to the band and counting it as a change.
    connect(m_line, &QSpinBox::valueChanged, this, [this](int row) {
        if (ABBand* b = selectedBand(); b && !m_filling) {
            b->setDockLine(row);
            touch();
        }
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (ABBand* b = selectedBand(); b && m_bar->resetBand(b->name())) {
            touch();
            // fillBands ends on the first row, so the row is remembered to select the same band
            // again.
            const int row = m_bands->currentRow();
            fillBands();
            m_bands->setCurrentRow(row);
            // The commands page may be showing the tools of the band just reset, so its captions
            // and check marks are read again.
            fillCommands();
        }
    });
    connect(resetAll, &QPushButton::clicked, this, [this] {
        for (ABBand* b : m_bar->bands())
            m_bar->resetBand(b->name());
        touch();
        fillBands();
        fillCommands();
    });
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { fillCommands(); });
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] { commandSelected(); });
    connect(m_commands, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        ABBand* b = selectedCategory();
        if (m_filling || !b)
            return;
        if (ABTool* t = b->tool(item->data(Qt::UserRole).toInt())) {
            t->setVisible(item->checkState() == Qt::Checked);
            touch();
        }
    });
    // textEdited is sent for typing only, so commandSelected can fill the field without coming
    // back here. The tool gets the text with its "&", while the list shows it without: "&Drucken"
    // is listed as "Drucken".
    connect(m_caption, &QLineEdit::textEdited, this, [this](const QString& text) {
        ABBand* b = selectedCategory();
        QListWidgetItem* item = m_commands->currentItem();
        if (!b || !item)
            return;
        if (ABTool* t = b->tool(item->data(Qt::UserRole).toInt())) {
            t->setCaption(text);
            // Changing the item's text sends itemChanged; without the flag that handler would set
            // the visibility and lay out the bar a second time.
            m_filling = true;
            item->setText(withoutAccessKey(text));
            m_filling = false;
            touch();
        }
    });
    connect(m_personalized, &QCheckBox::toggled, this, [this](bool on) {
        m_bar->setPersonalizedMenus(on ? 1 : 0);
        touch();
    });
    connect(m_tips, &QCheckBox::toggled, this, [this](bool on) {
        m_bar->setShowToolTips(on);
        // Only the availability changes; the check mark for shortcuts is kept and applies again
        // when tooltips are switched back on.
        m_tipKeys->setEnabled(on);
        touch();
    });
    connect(m_tipKeys, &QCheckBox::toggled, this, [this](bool on) {
        m_bar->setShowShortcutsInToolTips(on);
        touch();
    });
}

// Has to follow the change to the band, tool or bar, because the layout is computed from their new
// state. Typing a caption therefore lays the bar out on each keystroke.
void ABCustomizeDialog::touch()
{
    m_changed = true;
    m_bar->RecalcLayout();
}

void ABCustomizeDialog::fillBands()
{
    m_filling = true;
    m_bands->clear();
    for (ABBand* b : m_bar->bands()) {
        // Popup bands get no row, so they cannot be shown, hidden or docked from this page.
        if (b->type() == AB::BandPopup)
            continue;
        auto* item = new QListWidgetItem(withoutAccessKey(bandTitle(b)), m_bands);
        item->setData(Qt::UserRole, b->name());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(b->visible() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    if (m_bands->count() > 0)
        m_bands->setCurrentRow(0);
    // Called directly for the cases without a row signal: during construction, and when the list
    // is empty, where it disables the placing controls.
    bandSelected();
}

// Null when no row is selected; the callers test for it, as they also do for a name the bar does
// not resolve.
ABBand* ABCustomizeDialog::selectedBand() const
{
    QListWidgetItem* item = m_bands->currentItem();
    return item ? m_bar->band(item->data(Qt::UserRole).toString()) : nullptr;
}

ABBand* ABCustomizeDialog::selectedCategory() const
{
    QListWidgetItem* item = m_categories->currentItem();
    return item ? m_bar->band(item->data(Qt::UserRole).toString()) : nullptr;
}

// Loads position and line of the selected band into the controls, with m_filling set so that the
// line's handler ignores it. Without a band the controls are disabled and keep their last values.
void ABCustomizeDialog::bandSelected()
{
    ABBand* b = selectedBand();
    m_filling = true;
    m_dock->setEnabled(b != nullptr);
    // Only a band of the designed layout can go back to it.
    bool designed = false;
    // Names are compared without regard to case. A layout without a "bands" array yields an empty
    // one, so nothing matches and the reset button stays disabled.
    if (b)
        for (const auto& v : m_bar->designedLayout().value(QStringLiteral("bands")).toArray())
            designed = designed || v.toObject().value(QStringLiteral("name")).toString().compare(b->name(), Qt::CaseInsensitive) == 0;
    m_reset->setEnabled(designed);
    m_line->setEnabled(b != nullptr);
    if (b) {
        // An area outside 0 to 3 is shown as the nearest entry, for example 5 as 3; the band
        // itself keeps its value.
        m_dock->setCurrentIndex(qBound(0, b->dockingArea(), 3));
        m_line->setValue(b->dockLine());
    }
    m_filling = false;
}

// Lists the tools of the selected category with m_filling set, since each item sends itemChanged
// while it is being set up and the handler would otherwise write half-filled items to the tools.
void ABCustomizeDialog::fillCommands()
{
    m_filling = true;
    m_commands->clear();
    if (ABBand* b = selectedCategory()) {
        for (int i = 0; i < b->toolCount(); ++i) {
            ABTool* t = b->tool(i);
            if (t->controlType() == AB::ToolSeparator)
                continue;
            auto* item = new QListWidgetItem(t->picture(), withoutAccessKey(t->caption().isEmpty() ? t->name() : t->caption()),
                                             m_commands);
            // The index in the band, not the row: separators get no row, so with a separator at
            // index 1 the second row belongs to tool 2.
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(t->visible() ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_filling = false;
    m_commands->setCurrentRow(m_commands->count() > 0 ? 0 : -1);
    // The row change may already have run this, which does no harm as it sets the same values.
    // During construction or with an empty list it is the only call.
    commandSelected();
}

void ABCustomizeDialog::commandSelected()
{
    ABBand* b = selectedCategory();
    QListWidgetItem* item = m_commands->currentItem();
    // Without a category or a row there is no tool; the caption field is then disabled and both
    // texts are emptied.
    ABTool* t = b && item ? b->tool(item->data(Qt::UserRole).toInt()) : nullptr;
    m_caption->setEnabled(t != nullptr);
    m_caption->setText(t ? t->caption() : QString());
    // A tool without a description shows its tooltip text instead.
    m_description->setText(t ? (t->description().isEmpty() ? t->toolTipText() : t->description()) : QString());
}
