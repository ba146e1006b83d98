/*
 * Tests StringListModel, a list model of StringListElement objects keyed by id, and how
 * TempStringListModel copies elements. Rows are read through custom roles, and Qt::DisplayRole
 * returns the element pointer itself. The tests cover the addElement overloads and role numbering,
 * how setData rejects bad input, and lookups with duplicate ids. They also check how moves,
 * inserts and clears show up in the QAbstractItemModel signals, and how an element's own change
 * signals become dataChanged on the model.
 */
#include "TestMain.h"

#include "core/StringListModel.h"
#include "core/TempStringListModel.h"

#include <QQmlEngine>
#include <QSignalSpy>

class TestStringListModel : public QObject
{
    Q_OBJECT

private:
    // Reads the ids in row order, so move results compare as one list.
    static QStringList ids(const StringListModel &model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.elementAt(row)->id();
        return result;
    }
    // Adds each id with its upper-cased form as text, so "a" gets text "A".
    static void fill(StringListModel &model, const QStringList &ids)
    {
        for (const QString &id : ids)
            model.addElement(id, id.toUpper());
    }

private slots:
    void constructorsAndRoles()
    {
        StringListModel model;
        const QString img = QStringLiteral("img.png");
        // The one-argument overload takes the text; the id it gets is "-1", as the indexOf check
        // shows.
        model.addElement(QStringLiteral("plain"));
        model.addElement(QStringLiteral("1"), QStringLiteral("one"), img, QStringLiteral("T"));
        model.addElement(QStringLiteral("2"), QStringLiteral("two"), true, img, true, true);
        model.addElement(QStringLiteral("3"), QStringLiteral("three"),
                         QStringLiteral("Ostrix\u00AE probe"), true, img);

        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.indexOf(QStringLiteral("-1")), 0);
        QCOMPARE(model.data(model.index(0), StringListModel::listTextRole).toString(),
                 QStringLiteral("plain"));
        // listIsProgramExpandedRole defaults to true for a plain element.
        QCOMPARE(model.data(model.index(0), StringListModel::listIsProgramExpandedRole), true);
        QCOMPARE(model.data(model.index(1), StringListModel::listTypeRole).toString(),
                 QStringLiteral("T"));
        QCOMPARE(model.data(model.index(1), StringListModel::listImageSourceRole).toString(), img);
        QCOMPARE(model.data(model.index(1), StringListModel::listMarkedForDeleteRole), false);
        QCOMPARE(model.data(model.index(2), StringListModel::listMarkedForDeleteRole), true);
        QCOMPARE(model.data(model.index(2), StringListModel::listIsSelectedRole), true);
        QCOMPARE(model.data(model.index(2), StringListModel::listIsDownloadedRole), true);
        // The registered sign is dropped on reading, kept on writing.
        QCOMPARE(model.data(model.index(3), StringListModel::listParentInstrumentRole).toString(),
                 QStringLiteral("Ostrix probe"));
        QVERIFY(model.setData(model.index(3), QStringLiteral("A\u00AEB"),
                              StringListModel::listParentInstrumentRole));
        QCOMPARE(model.elementAt(3)->parentInstrument(), QStringLiteral("A\u00AEB"));

        // DisplayRole wraps the element pointer itself, the same object getElement finds by id.
        auto *element = model.data(model.index(2), Qt::DisplayRole).value<StringListElement *>();
        QCOMPARE(element, model.getElement(QStringLiteral("2")));
        // An out-of-range row and an unknown role both give an invalid QVariant rather than a
        // default.
        QVERIFY(!model.data(model.index(9), StringListModel::listIdRole).isValid());
        QVERIFY(!model.data(model.index(0), 300).isValid());
        QCOMPARE(model.roleNames().value(StringListModel::listIdRole), QByteArray("listIdRole"));
        // Roles start at Qt::UserRole + 1, which is 257, and listIsProgramExpandedRole is the
        // ninth, 265.
        QCOMPARE(int(StringListModel::listIdRole), 257);
        QCOMPARE(int(StringListModel::listIsProgramExpandedRole), 265);
        // With C++ ownership the QML engine does not delete the model or its elements during
        // garbage collection.
        QCOMPARE(QQmlEngine::objectOwnership(element), QQmlEngine::CppOwnership);
        QCOMPARE(QQmlEngine::objectOwnership(&model), QQmlEngine::CppOwnership);
    }

    void setDataRejectsUnknownRole()
    {
        StringListModel model;
        model.addElement(QStringLiteral("a"), QStringLiteral("A"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // An unknown role and an out-of-range row both return false without emitting dataChanged.
        QVERIFY(!model.setData(model.index(0), QStringLiteral("x"), 300));
        QVERIFY(!model.setData(model.index(4), QStringLiteral("x"), StringListModel::listTextRole));
        QCOMPARE(changed.count(), 0);
        QVERIFY(model.setData(model.index(0), QStringLiteral("x"), StringListModel::listTextRole));
        QCOMPARE(model.getText(QStringLiteral("a")), QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.flags(model.index(0)) & Qt::ItemIsEditable);
    }

    void duplicateIds()
    {
        StringListModel model;
        model.addElement(QStringLiteral("d"), QStringLiteral("first"));
        // A second element with the same id is appended rather than replacing the first.
        model.addElement(QStringLiteral("d"), QStringLiteral("second"));
        // getText returns the later duplicate's text, while indexOf and getElement find the first
        // one.
        QCOMPARE(model.getText(QStringLiteral("d")), QStringLiteral("second"));
        QCOMPARE(model.indexOf(QStringLiteral("d")), 0);
        QCOMPARE(model.getElement(QStringLiteral("d"))->text(), QStringLiteral("first"));
        QCOMPARE(model.getText(QStringLiteral("none")), QString());
        QVERIFY(!model.getElement(QStringLiteral("none")));
    }

    void moves_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        const QStringList abc{"a", "b", "c"};
        // moveRow's target is the row to insert before in the original order, so moving row 0 to 2
        // puts "a" between "b" and "c".
        QTest::newRow("row 0 to 2") << "row" << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("row 2 to 0") << "row" << 2 << 0 << QStringList{"c", "a", "b"};
        // Even a move onto itself still emits one removal and one insert, as the counts checked
        // below require.
        QTest::newRow("row onto itself") << "row" << 1 << 1 << abc;
        // moveElement places the first id just before the second.
        QTest::newRow("element a before c") << "element" << 0 << 2 << QStringList{"b", "a", "c"};
        // The target column is unused for moveElementToEnd.
        QTest::newRow("to end a") << "end" << 0 << -1 << QStringList{"b", "c", "a"};
    }

    void moves()
    {
        QFETCH(QString, operation);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        StringListModel model;
        fill(model, {"a", "b", "c"});
        // Taken before the move so its identity can be checked afterwards.
        StringListElement *moved = model.elementAt(from);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        if (operation == QLatin1String("row"))
            model.moveRow(from, to);
        else if (operation == QLatin1String("element"))
            model.moveElement(moved->id(), model.elementAt(to)->id());
        else
            model.moveElementToEnd(moved->id());
        QCOMPARE(ids(model), expected);
        QCOMPARE(model.getElement(moved->id()), moved); // same object, not a copy
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
    }

    void unknownIdsAndEmptyClearEmitNothing()
    {
        StringListModel model;
        QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        // Clearing an empty model emits no removal signals.
        model.clear();
        QCOMPARE(removed.count(), 0);
        fill(model, {"a", "b"});
        QSignalSpy anyInsert(&model, &QAbstractItemModel::rowsInserted);
        // An unknown id, as the element to move or as the one to move before, leaves the rows and
        // the signals untouched.
        model.moveElementToEnd(QStringLiteral("zz"));
        model.moveElement(QStringLiteral("a"), QStringLiteral("zz"));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(anyInsert.count(), 0);
        QCOMPARE(ids(model), (QStringList{"a", "b"}));
        model.clear();
        QCOMPARE(removed.count(), 1);
        // The third argument of rowsAboutToBeRemoved is the last row, 1 for two rows, so clear
        // removes every row in one notification.
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    void insertElement()
    {
        StringListModel model;
        fill(model, {"a", "c"});
        // Inserts "b" before "c"; the unknown id in the next call makes it append "z" at the end.
        model.insertElement(QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("B"));
        model.insertElement(QStringLiteral("none"), QStringLiteral("z"), QStringLiteral("Z"));
        QCOMPARE(ids(model), (QStringList{"a", "b", "c", "z"}));
        // Inserted rows report their changes like added ones.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.getElement(QStringLiteral("b"))->setText(QStringLiteral("bee"), 1);
        QCOMPARE(changed.count(), 1);
        // The change is reported on row 1, where "b" landed, so insertElement hooks up the
        // element's signals as addElement does.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    }

    void elementSignalsRefreshTheirRow()
    {
        StringListModel model;
        fill(model, {"a", "b"});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        StringListElement *b = model.getElement(QStringLiteral("b"));
        // Each setter emits dataChanged for the element's own row, 1 here.
        b->setMarkedForDelete(true, 1);
        b->setImageSource(QStringLiteral("x.png"), 1);
        // A bare dataChanged from the element gives a model notification that starts at row 0, not
        // at the element's row.
        emit b->dataChanged();
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(2).at(0).toModelIndex().row(), 0);
        QVERIFY(b->markedForDelete());
        model.updateAll();
        // updateAll's notification ends at the last row, 1 here.
        QCOMPARE(changed.last().at(1).toModelIndex().row(), 1);
    }

    void tempModelCopiesFiveFields()
    {
        StringListModel source;
        source.addElement(QStringLiteral("i"), QStringLiteral("t"), true, QStringLiteral("img"),
                          true, true);
        TempStringListModel temp;
        // The copy takes id, text, markedForDelete and imageSource from the source element.
        temp.addElementCopy(*source.elementAt(0));
        const StringListElement *copy = temp.elementAt(0);
        QCOMPARE(copy->id(), QStringLiteral("i"));
        QCOMPARE(copy->text(), QStringLiteral("t"));
        QVERIFY(copy->markedForDelete());
        QCOMPARE(copy->imageSource(), QStringLiteral("img"));
        // isSelected and isDownloaded are not copied: both were true in the source and read false
        // here.
        QVERIFY(!copy->isSelected());
        QVERIFY(!copy->isDownloaded());
    }
};

OSTREL_TEST_MAIN(TestStringListModel)
#include "tst_stringlistmodel.moc"
