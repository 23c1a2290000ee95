import QtQuick
import QtTest
import Velto.PocketPlayer

// The host of the player's 3-D scene when the scene cannot be made: it says so, so that the flat picture
// stands in for it, and a scene that can be made is shown again.
TestCase {
    id: testCase
    name: "SceneHost"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: notAnItem
        QtObject {}
    }
    Component {
        id: plainScene
        Item {}
    }
    Component {
        id: hostMaker
        IvraSceneHost {
            width: 100
            height: 100
        }
    }

    function test_aSceneThatCannotBeMadeIsReported() {
        ignoreWarning(/the scene is not an item/)
        const host = createTemporaryObject(hostMaker, testCase, { scene: notAnItem })
        verify(host.failed)
        compare(host.item, null)
        host.scene = plainScene
        verify(!host.failed)
        verify(host.item !== null)
    }
}
