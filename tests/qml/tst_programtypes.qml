import QtQuick 2.15
import QtTest 1.15
import com.kelvro.ostrel.instrumentlistmodel 1.0
import com.kelvro.ostrel.modelistmodel 1.0
import ActionEnum 1.0

// The program page's list models and the save questions' action enumeration as QML sees them.
TestCase {
    name: "ProgramTypes"

    InstrumentListModel { id: instruments }
    ModeListModel { id: modes }

    function test_registeredTypes() {
        compare(instruments.rowCount(), 0)
        compare(instruments.coagECount(), 0)
        compare(modes.rowCount(), 0)
        compare(ActionEnum.Synchronize, 0)
    }
}
