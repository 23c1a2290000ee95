import QtQuick
import QtTest
import Velto.PocketPlayer

// The host of the player's 3-D scene: when the scene cannot be made it says so, so that the flat picture
// stands in for it, and a scene that can be made is shown again; the scene comes after the page's first frame.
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
        tryVerify(() => host.failed)
        compare(host.item, null)
        host.scene = plainScene
        tryVerify(() => host.item !== null)
        verify(!host.failed)
    }

    // The page around the scene is drawn first: the host makes its scene only once the window has drawn a
    // frame with the host in it, and a host taken out of the window and put back waits again.
    function test_theSceneComesAfterTheFirstFrame() {
        const host = createTemporaryObject(hostMaker, testCase, { scene: plainScene })
        compare(host.item, null)
        waitForRendering(testCase)
        tryVerify(() => host.item !== null)
        compare(host.item.width, 100)
        host.parent = null
        compare(host.item, null)
        host.parent = testCase
        compare(host.item, null)
        tryVerify(() => host.item !== null)
    }
}
