/*
 * Lets the user pick or type an address and a query, each in an editable box filled from its list
 * in PrefGlobal. The box is the master copy: a finished edit or a deletion in the pop-up list
 * changes the box first, and CopyEntries then rewrites the list from it. Connect hands the two
 * texts over in the static Out_ members and saves the settings.
 */
#include "OnlineSetupDialog.h"

#include "PrefData.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString OnlineSetupDialog::Out_Ip;
QString OnlineSetupDialog::Out_Query;

namespace
{
constexpr int BoxMinimumWidth = 350;

// Hands the new layout back through row, which the constructor reuses for one row after another.
QGroupBox* borderlessRow(QWidget* parent, QHBoxLayout*& row)
{
    auto* group = new QGroupBox(parent);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    row = new QHBoxLayout(group);
    return group;
}
} // namespace

OnlineSetupDialog::OnlineSetupDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Online settings"));
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* row = nullptr;

    layout->addWidget(borderlessRow(this, row));
    row->addWidget(new QLabel(QStringLiteral("Connection IP")));
    IpCombo = MakeHistoryBox(PrefGlobal::ConnectIpList);
    row->addWidget(IpCombo);

    layout->addWidget(borderlessRow(this, row));
    row->addWidget(new QLabel(QStringLiteral("Connection Query")));
    QueryCombo = MakeHistoryBox(PrefGlobal::ConnectQueryList);
    row->addWidget(QueryCombo);

    layout->addWidget(borderlessRow(this, row));
    auto* connectButton = new QPushButton(QStringLiteral("Connect"));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"));
    connectButton->setFixedWidth(ButtonWidth);
    cancelButton->setFixedWidth(ButtonWidth);
    row->addWidget(connectButton, 0, Qt::AlignRight);
    row->addWidget(cancelButton);
    connect(connectButton, &QPushButton::clicked, this, &OnlineSetupDialog::ConnectPressed);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    // editingFinished comes on Return or when the focus leaves, so the history receives finished
    // texts and not one entry per keystroke.
    connect(IpCombo->lineEdit(), &QLineEdit::editingFinished, this, &OnlineSetupDialog::on_IpEditTextChanged);
    connect(QueryCombo->lineEdit(), &QLineEdit::editingFinished, this,
            &OnlineSetupDialog::on_QueryEditTextChanged);
    // Comes after both boxes exist, because eventFilter looks at both whichever one sent the key.
    FilterPopup(IpCombo);
    FilterPopup(QueryCombo);
}

// The histories order the entries themselves: the box inserts nothing.
QComboBox* OnlineSetupDialog::MakeHistoryBox(const QStringList& history)
{
    auto* box = new QComboBox;
    // Must come first: it creates the line edit and the completer, and completer() is null before
    // it.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Entries differ by case: the box must not take "B" for a typed "b".
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->setMinimumWidth(BoxMinimumWidth);
    box->addItems(history);
    return box;
}

void OnlineSetupDialog::FilterPopup(QComboBox* box)
{
    // The filter sits on the list and on its viewport, and eventFilter accepts either as the
    // sender.
    box->view()->installEventFilter(this);
    box->view()->viewport()->installEventFilter(this);
}

void OnlineSetupDialog::ConnectPressed()
{
    // Set before accept, so they are ready when the dialog reports its result. Cancel leaves the
    // values of the previous connection.
    Out_Ip = IpCombo->currentText();
    Out_Query = QueryCombo->currentText();
    PrefGlobal::Save();
    accept();
}

void OnlineSetupDialog::on_IpEditTextChanged()
{
    MakeEditTextChanged(IpCombo, PrefGlobal::ConnectIpList);
}

void OnlineSetupDialog::on_QueryEditTextChanged()
{
    MakeEditTextChanged(QueryCombo, PrefGlobal::ConnectQueryList);
}

void OnlineSetupDialog::MakeEditTextChanged(QComboBox* box, QStringList& history)
{
    // Copied before the entries move, as removing the current one can change the text in the box.
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A reused text and a new one alike go first, so that the oldest is the
    // one the limit drops.
    if (found >= 0) box->removeItem(found);
    // With a, b, c in the box, entering c removes it at 2 and gives c, a, b. A new text in a full
    // box makes 21 entries, and the loop drops the last.
    box->insertItem(0, text);
    while (box->count() > HistoryLimit)
        box->removeItem(box->count() - 1);
    box->setCurrentIndex(0);
    // The pop-up list's highlight follows to the first row, since Delete acts on the view's
    // current index.
    box->view()->setCurrentIndex(box->model()->index(0, 0));
    CopyEntries(box, history);
}

void OnlineSetupDialog::CopyEntries(const QComboBox* box, QStringList& history)
{
    history.clear();
    for (int i = 0; i < box->count(); ++i)
        history.append(box->itemText(i));
}

bool OnlineSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press of Delete is handled here; other events take the normal way.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
        return QDialog::eventFilter(watched, event);
    for (QComboBox* box : {IpCombo, QueryCombo})
    {
        QAbstractItemView* view = box->view();
        if (watched != view && watched != view->viewport()) continue;
        const int row = view->currentIndex().row();
        // An empty list has no current row and gives -1; nothing is removed then, but the key is
        // still consumed.
        if (row >= 0)
        {
            box->model()->removeRow(row);
            // The history is rewritten after the removal, so that it matches what the box now
            // shows.
            CopyEntries(box, box == IpCombo ? PrefGlobal::ConnectIpList : PrefGlobal::ConnectQueryList);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
