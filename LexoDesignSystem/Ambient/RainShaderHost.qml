pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem.Ambient

// What the rain shader runs over: the baked backdrop, drawn live until the bake is ready.
RainBackdropImage {
    live: true
}
