.pragma library
// What the dialogs of the copy module are handed when they have been loaded: the dialog
// loader's parameters (a single value or a list) mapped onto the dialog's properties.

function param(p, index) {
    return Array.isArray(p) ? p[index] : undefined
}

function apply(dialog, item, p) {
    switch (dialog) {
        case "AddInstrumentDialog":
            item.row = param(p, 0)
            item.programLevelIndex = param(p, 1)
            break
        case "AddSubInstrumentDialog":
            item.instrumentId = param(p, 0)
            item.row = param(p, 1)
            break
        case "AliasQuestionDialog":
            item.aliasType = param(p, 0)
            item.aliasTypeName = param(p, 1)
            item.imageSource = param(p, 2)
            item.instrumentId = param(p, 3)
            item.subProgramName = param(p, 4)
            break
        case "ChooseTypeDialog":
            item.type = param(p, 0)
            item.instrumentId = param(p, 1)
            item.subProgramName = param(p, 2)
            item.done()
            break
        case "EditAddProgramDialog":
            item.selectedUserSetId = param(p, 0)
            item.listId = param(p, 1)
            item.row = param(p, 2)
            break
        case "EditChangeIconDialog":
            item.programGroupId = param(p, 0)
            item.row = param(p, 1)
            break
        case "EditInstrumentDialog":
            item.instrumentId = param(p, 0)
            item.name = param(p, 1)
            item.type = param(p, 2)
            item.typeDisplay = param(p, 3)
            item.imageSource = param(p, 4)
            item.subProgramName = param(p, 5)
            if (Array.isArray(p) && p.length >= 7) {
                item.changeAllSubprograms = param(p, 6)
                item.getName()
            }
            break
        case "EditProgramGroupNameDialog":
            item.listIdRoleText = p
            break
        case "InstrumentActivationDialog":
            item.instrumentId = param(p, 0)
            item.row = param(p, 1)
            break
        case "ModeDialog":
            item.caller = param(p, 0)
            item.modeModel = param(p, 1)
            item.callerInstrumentId = param(p, 2)
            item.title = param(p, 3)
            item.row = param(p, 4)
            break
        case "ValuePicker":
            item.instrumentName = param(p, 0)
            item.modeName = param(p, 1)
            break
        case "RenameProgramDialog":
            item.name = p
            break
        case "SaveCopyChangesDialog":
            item.closeWhenBackgroundClicked = param(p, 0)
            break
        case "SaveUserSetDialog":
            item.navigateToPage = param(p, 1)
            if (Array.isArray(p) && p.length > 3)
                item.displayedUserSetName = param(p, 3)
            break
        case "OverwriteUserSetDialog":
            item.desiredUserSetName = param(p, 0)
            item.navigateToPage = param(p, 1)
            break
        case "Quilo3DownloadDialog":
            item.message = param(p, 0)
            break
        case "Quilo3UserSetUploadDialog":
        case "Quilo3VersionMismatchDialog":
            item.userSetId = p
            break    }
}
