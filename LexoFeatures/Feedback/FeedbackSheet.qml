pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Feedback

// The feedback conversation as a modal sheet, once there is a model (the application's one is
// built after the first frame): opening it loads the thread unless one is loaded; the close button
// and Escape close it and keep everything in the model. The view exists only while the sheet shows:
// a closed sheet follows no change of the conversation.
LexoSheet {
    id: root

    property FeedbackViewModel viewModel: null

    objectName: "feedbackSheet"
    padding: 0
    width: 620
    height: 620
    onOpened: {
        if (root.viewModel)
            root.viewModel.appear();
    }
    onClosed: {
        if (root.viewModel)
            root.viewModel.disappear();
    }

    Repeater {
        model: root.viewModel && root.visible ? [root.viewModel] : []

        delegate: FeedbackView {
            required property FeedbackViewModel modelData

            viewModel: modelData
            onDismissed: root.close()
        }
    }
}
