pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The caption of a detail section, shown as given.
LexoText {
    textStyle: LexoTextStyle.overline
    color: LexoColor.primary
}
