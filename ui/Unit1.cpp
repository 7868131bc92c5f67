// The main window's construction: every control with its place, font, text and first state.
#include "ui/Unit1.h"

#include "engine/ApplicationTitle.h"
#include "platform/BrowseDirectoryDialog.h"
#include "platform/DefaultButton.h"
#include "platform/Gauge.h"
#include "platform/StatusBar.h"
#include "platform/SystemColours.h"
#include "ui/FixedHeightItemDelegate.h"
#include "ui/FolderGlyph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <array>

TForm1 *Form1 = nullptr;

namespace {

constexpr int clientWidth = 361;
constexpr int designClientHeight = 459;

// Drop-down lists of 41 pixels leave their text too little room beside a full-size button.
// combobox-popup: 0 opens the list below the box, where the list's limit of visible items holds.
const QString narrowDropDown = QStringLiteral("QComboBox { padding-left: 3px; combobox-popup: 0; }"
                                              "QComboBox::drop-down { width: 13px; }");

QFont arial(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A label drawn from its top-left corner and sized to its text; without a font of its own
// it takes its parent's.
QLabel *makeLabel(QWidget *parent, const QString &text, int left, int top, const QFont *font = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (font != nullptr)
        label->setFont(*font);
    label->move(left, top);
    label->adjustSize();
    return label;
}

template <typename Control>
Control *place(Control *control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromLatin1(applicationTitle));
    setFont(windowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, platform::clBtnFace());
    setPalette(face);
    setAutoFillBackground(true);

    surface = new QWidget(this); // created first, so that every control lies above it
    createBanner();
    createResults();
    createInputs();
    createUtilization();
    BrowseDirectoryDlg = std::make_unique<platform::BrowseDirectoryDialog>(this);
    chainTabOrder();
    bindEvents();

    setFixedSize(clientWidth, designClientHeight);
    outerHeight = designClientHeight + designFrameHeight;
    // The first control in tab order; it is entered when the window is first activated.
    directory->setFocus();
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::createBanner()
{
    const QFont rest = arial(15);
    const QFont initial = arial(15, true);
    Label1 = makeLabel(this, QStringLiteral("arvo"), 71, 5, &rest);
    Label2 = makeLabel(this, QStringLiteral("bbel"), 128, 5, &rest);
    Label3 = makeLabel(this, QStringLiteral("intra"), 160, 5, &rest);
    Label4 = makeLabel(this, QStringLiteral("skol"), 248, 5, &rest);
    Label5 = makeLabel(this, QStringLiteral("Z"), 59, 5, &initial);
    Label6 = makeLabel(this, QStringLiteral("E"), 119, 5, &initial);
    Label7 = makeLabel(this, QStringLiteral("P"), 149, 5, &initial);
    Label8 = makeLabel(this, QStringLiteral("U"), 237, 5, &initial);
    for (QLabel *label : {Label5, Label6, Label7, Label8})
        setTextColour(label, platform::clMaroon());

    // Each rest starts where its initial ends, so the two read as one word; the words keep
    // the designed gaps and the line stands centred, whatever widths the fonts render.
    const std::array<std::pair<QLabel *, QLabel *>, 4> words{
        {{Label5, Label1}, {Label6, Label2}, {Label7, Label3}, {Label8, Label4}}};
    const std::array<int, 3> gaps{9, 7, 6};
    int lineWidth = 0;
    for (const auto &[first, others] : words) {
        first->setFixedSize(first->fontMetrics().horizontalAdvance(first->text()), 18);
        others->setFixedSize(others->fontMetrics().horizontalAdvance(others->text()), 17);
        lineWidth += first->width() + others->width();
    }
    for (int gap : gaps)
        lineWidth += gap;
    int left = (clientWidth - lineWidth) / 2;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto [first, others] = words[i];
        first->move(left, 5);
        others->move(first->x() + first->width(), 5);
        left = others->x() + others->width() + (i < gaps.size() ? gaps[i] : 0);
    }
}

void TForm1::createResults()
{
    const QFont arial11 = arial(11);
    Bevel1 = place(new QFrame(this), 0, 232, clientWidth, 9);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Label9 = makeLabel(this, QStringLiteral("Files found:"), 8, 248, &arial11);
    filesfound = makeLabel(this, QStringLiteral("0"), 72, 248, &arial11);
    Label10 = makeLabel(this, QStringLiteral("Complete Size (bytes):"), 8, 264, &arial11);
    completesize = makeLabel(this, QStringLiteral("0"), 123, 264, &arial11);
    Label13 = makeLabel(this, QStringLiteral("Requested Size (bytes):"), 8, 280, &arial11);
    requestedsize = makeLabel(this, QStringLiteral("681574400"), 131, 280, &arial11);
    Gauge1 = place(new TGauge(this), 8, 311, 297, 17);
    Gauge1->hide();
    elapsedtime = makeLabel(this, QStringLiteral("00:00:00"), 314, 313);
    fastmodeenabled = makeLabel(this, QStringLiteral("Fast mode enabled, no status bar available."), 8, 312, &arial11);
    fastmodeenabled->hide();
    Label12 = makeLabel(this, QStringLiteral("precision:"), 235, 97, &arial11);
    setTextColour(Label12, platform::clGrayText());
    Label12->setAutoFillBackground(true);
}

void TForm1::createInputs()
{
    directory = place(new QLineEdit(QStringLiteral("/"), this), 16, 32, 121, 20);
    directory->setFont(arial(11));
    size = place(new QLineEdit(QStringLiteral("650"), this), 16, 72, 65, 21);
    size->setFont(arial(12));
    ComboBox1 = place(new QComboBox(this), 80, 72, 41, 21);
    ComboBox1->addItems({QStringLiteral("MB"), QStringLiteral("KB")});
    ComboBox1->setCurrentIndex(-1); // the creation handler picks the unit
    ComboBox1->setStyleSheet(narrowDropDown);
    ComboBox1->setItemDelegate(new FixedHeightItemDelegate(13, ComboBox1));
    Button1 = place(new QPushButton(QStringLiteral("GO"), this), 24, 104, 75, 25);
    Button1->setFont(arial(12, true));
    subdirectories = place(new QCheckBox(QStringLiteral("include subdirectories"), this), 208, 40, 129, 17);
    subdirectories->setFont(arial(11));
    fastmode = place(new QCheckBox(QStringLiteral("fast mode"), this), 208, 72, 73, 17);
    fastmode->setFont(arial(11));

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true); // covers the rows below it, as the height decides
    StatusBar1->setGeometry(0, 440, clientWidth, 19);
    StatusBar1->showMessage(QStringLiteral("Waiting for user input..."));

    ListView1 = place(new QTreeWidget(this), 0, 336, clientWidth, 225);
    ListView1->setFont(arial(11));
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Size")});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->hide();
    fitListColumns();

    BitBtn1 = place(new QPushButton(this), 136, 32, 25, 20);
    BitBtn1->setIcon(folderGlyph());
    BitBtn1->setIconSize(QSize(16, 16));

    precision = place(new QComboBox(this), 296, 100, 41, 23);
    precision->setFont(arial(12, true));
    for (int item = 10; item >= 0; --item)
        precision->addItem(QString::number(item));
    precision->setCurrentIndex(-1); // the creation handler picks "9"
    precision->setMaxVisibleItems(5);
    precision->setStyleSheet(narrowDropDown);
    precision->setItemDelegate(new FixedHeightItemDelegate(15, precision));
    precision->setEnabled(false);

    Button2 = place(new QPushButton(QStringLiteral("About"), this), 112, 104, 75, 25);
    Button2->setFont(arial(12));
}

void TForm1::createUtilization()
{
    GroupBox1 = place(new QGroupBox(QStringLiteral(" utilization "), this), 8, 136, 345, 89);
    GroupBox1->setFont(arial(11));
    // The caption sits on the frame line, so the frame starts high enough for the top row.
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox { margin-top: 6px; border: 1px solid palette(mid); }"
                                            "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0px; }"
                                            "QRadioButton { spacing: 3px; }"));
    const QFont hint = arial(9);
    Label11 = makeLabel(GroupBox1, QStringLiteral("[windows thinks program is \"dead\", nearly impossible to "), 96, 17,
                        &hint);
    Label14 = makeLabel(GroupBox1, QString(), 80, 35, &hint);
    Label14->resize(3, 12);
    Label15 = makeLabel(GroupBox1, QStringLiteral("break calculaton]"), 96, 30, &hint);
    Label16 = makeLabel(GroupBox1, QStringLiteral("[takes a moment until the program notices break]"), 96, 48, &hint);
    Label17 = makeLabel(GroupBox1, QStringLiteral("[always possible to break]"), 96, 68, &hint);
    const QFont choice = arial(11, true);
    High = place(new QRadioButton(QStringLiteral("high"), GroupBox1), 16, 16, 41, 17);
    Normal = place(new QRadioButton(QStringLiteral("normal"), GroupBox1), 16, 45, 57, 17);
    Low = place(new QRadioButton(QStringLiteral("low"), GroupBox1), 16, 68, 57, 17);
    for (QRadioButton *button : {High, Normal, Low}) {
        button->setFont(choice);
        button->setFocusPolicy(Qt::ClickFocus);
    }
    Normal->setChecked(true);
    Normal->setFocusPolicy(Qt::StrongFocus);
}

void TForm1::chainTabOrder()
{
    const std::array<QWidget *, 13> order{directory, size,      ComboBox1, Button1, subdirectories, fastmode, ListView1,
                                          BitBtn1,   precision, Button2,   High,    Normal,         Low};
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    StatusBar1->setFocusPolicy(Qt::NoFocus);
}

void TForm1::bindEvents()
{
    directory->installEventFilter(this);
    connect(size, &QLineEdit::textChanged, this, [this] { sizechange(size); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { sizechange(ComboBox1); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(fastmode, &QCheckBox::clicked, this, [this] { fastmodeClick(fastmode); });
    connect(ListView1, &QTreeWidget::doubleClicked, this, [this] { ListView1Click(ListView1); });
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    for (QRadioButton *button : {High, Normal, Low}) {
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            // Of the group only the checked button is a tab stop.
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
            if (checked)
                FrequencyChange(button);
        });
    }
    defaultButton = new platform::DefaultButton(this, Button1);
    defaultButton->takesEnter(ListView1);
}
