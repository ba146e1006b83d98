import QtQuick 2.15
import QtTest 1.15
import com.kelvro.ostrel.usersetmodel 1.0
import SelectedViewEnum 1.0
import ExportStatusEnum 1.0

// The user-set list and the two enumerations of the copy page as QML sees them.
TestCase {
    name: "UserSetModel"

    AllUserSetsListModel {
        id: list
    }

    function test_registeredTypes() {
        compare(list.headerCount, 3)
        compare(list.currentViewCount, 3)
        compare(list.selectedIndex, -1)
        compare(list.isMultipleSelectionActive, false)
        compare(SelectedViewEnum.Sel_ServerView, 0)
        compare(SelectedViewEnum.Sel_EditView, 2)
        compare(ExportStatusEnum.Successful, 0)
        compare(ExportStatusEnum.Canceled, 2)
    }
}
