pragma ComponentBehavior: Bound
import QtQuick
import Velto.Kit
import Velto.Quickplay
import Velto.Shell
import Velto.NowPlaying

// Now Playing, the page that fills the window: a slowly zooming grey wall of covers washed in the playing
// album's colours, the song block, the light band and the controls, which fade away after three quiet
// seconds of music. Its rules are its controller's; this file draws them and forwards input. A focus scope:
// the keyboard focus stays on the control the user left it on while the controls hide (a reader hears
// nothing while the user does nothing), and any key shows them again.
FocusScope {
    id: page
    objectName: "nowPlayingView"
    readonly property NowPlayingController controller: controller
    // The window's back button, 44 px across: the window module gives it, as the pages sit below it.
    property Component backButton: null

    // Hidden, the controls take no clicks or wheels: a click there is a sign of the user like any other
    // on the page.
    component Shield: MouseArea {
        id: shield
        required property NowPlayingController rules
        required property Item view
        anchors.fill: parent
        z: 100
        visible: !rules.controlsShown
        acceptedButtons: Qt.AllButtons
        onClicked: shield.rules.wake()
        onDoubleClicked: shield.rules.toggleFullScreen(shield.view)
        onWheel: shield.rules.wake()
    }

    // The controls stand over the wall, whose pictures no colour reads against everywhere: the keyboard's
    // mark lies on a band of the page's own dark ground.
    Theme.markGround: wall.ground

    Accessible.role: Accessible.Pane
    Accessible.name: "Now Playing"
    // The page takes the keyboard focus its slot is given as it shows: a reader hears it, by this name.
    focus: true

    NowPlayingController {
        id: controller
        player: Stores.player
        library: Stores.library
        app: Stores.app
        windows: Stores.windows
        reduceMotion: Motion.reduceMotion
        // The page's farthest corner from the point the wall is scaled about.
        tilesTurning: turningTiles.turning > 0
        wallReach: Math.hypot(covers.width * 0.6, Math.max(covers.height * 0.4, page.height - covers.height * 0.4))
    }
    Component.onCompleted: {
        controller.watchDrawing(page)
        controller.watchKeys(page)
        controller.start()
    }

    // Any move of the pointer over the page is a sign of the user, and so is a click that no control
    // takes; a double click makes the window full screen and back.
    HoverHandler {
        // A press or release where the pointer already was is no movement.
        property point last: Qt.point(-1, -1)
        onPointChanged: {
            const at = point.position
            if (at.x === last.x && at.y === last.y) return
            last = at
            controller.pointerMoved()
        }
    }
    TapHandler {
        onTapped: controller.wake()
        onDoubleTapped: controller.toggleFullScreen(page)
    }

    // The keyboard focus stays on the control the user chose: the lines of the song block are made anew
    // with each song, and the controls hide. Tab and Shift+Tab show the controls before the focus moves.
    FocusKeeper {
        objectName: "focusKeeper"
        onTabbing: (key, modifiers) => controller.key(key, modifiers)
    }

    // The page's keys, asked after any focused control and before the window's own.
    KeyLayer {
        kind: KeyLayer.Page
        onPressed: event => event.accepted = controller.key(event.key, event.modifiers)
    }

    // The tint the wall is washed in, moving to each album's colours over its time.
    QtObject {
        id: tint
        property color base: controller.tintBase
        property color glow: controller.tintGlow
        Behavior on base {
            ColorAnimation { duration: controller.tintMs; easing.type: Easing.InOutQuad }
        }
        Behavior on glow {
            ColorAnimation { duration: controller.tintMs; easing.type: Easing.InOutQuad }
        }
    }

    // Drawn in software GL, the washed picture is laid on the ground and shaded once, each time it changes,
    // and drifted as a plain picture, which Mesa draws on its fast path; it lies outside the wall's group,
    // whose clip would turn that path off, and draws only inside the page. The shader pass is kept where the
    // picture does not cover the page (a window taller than the wall), and on a GPU.
    SoftwareWall {
        id: softwareWall
        objectName: "softwareWall"
        anchors.fill: parent
        visible: controller.softwareDrawing && page.GraphicsInfo.api === GraphicsInfo.OpenGL
                 && tinted.width >= page.width && tinted.height >= page.height
        washed: wall.picture
        pictureSize: Qt.size(tinted.width, tinted.height)
        origin: wall.origin
        drift: wall.drift
        ground: wall.ground
        shadeFrom: wall.shadeFrom
        shadeTo: wall.shadeTo
        shadeAlphas: wall.shadeAlphas
    }

    // The wall: the covers made grey, washed in the two colours and lit from the top right, composited as
    // one picture and then drifted between 1 and 1.08 around (0.6, 0.4), on the page's dark ground and under
    // the shadow in the lower left that carries the song block. The washed picture is drawn only when a tile
    // or the tint changes; a drift step draws it once more, moved, in a single pass with the ground and the
    // shadow. Only the wall's top left part, as large as the page, can show at any scale of the drift.
    Item {
        id: wallGroup
        objectName: "wallGroup"
        anchors.fill: parent
        clip: true

        CoverWall {
            id: covers
            objectName: "coverWall"
            width: page.width * 1.08
            albumArtist: controller.albumArtist
            turnStepMs: controller.motionStepMs
            heldWritten: softwareWall.visible
        }
        TintedWall {
            id: tinted
            objectName: "tinted"
            width: Math.min(page.width, covers.width)
            height: Math.min(page.height, covers.height)
            region: Qt.rect(0, 0, width, height)
            source: covers
            base: tint.base
            glow: tint.glow
            glowRadius: page.width * 0.6
        }
        WallPicture {
            id: wall
            objectName: "wall"
            anchors.fill: parent
            visible: !softwareWall.visible
            source: tinted
            // The controller moves the drift on in steps of its own.
            origin: Qt.point(covers.width * 0.6, covers.height * 0.4)
            drift: controller.wallScale
            shadeFrom: Qt.point(0, height)
            shadeTo: Qt.point(width * 0.7, height * 0.3)
            shadeAlphas: Qt.vector3d(0.78, 0.2, 0)
        }
        // The tiles that are turning, each drawn on its own over its place in the wall's picture, which
        // meanwhile holds still, and those held after their turns until the picture takes them; drifted
        // with the wall.
        TurningTiles {
            id: turningTiles
            objectName: "turningTiles"
            width: covers.width
            height: covers.height
            wall: covers
            wash: tinted
            picture: wall
            software: softwareWall
            transform: Scale {
                origin.x: wall.origin.x
                origin.y: wall.origin.y
                xScale: wall.drift
                yScale: wall.drift
            }
        }
    }

    // What lies over the wall: the song block, the dark band, the light band and the controls.
    Item {
        id: overlays
        objectName: "overlays"
        anchors.fill: parent

        Loader {
            id: songBlock
            objectName: "songBlock"
            active: controller.present
            x: 60
            y: page.height - 150 - height
            width: Math.min(page.width - 120, 760)
            height: 150
            // Made when a song becomes current, gone when none is: its lines start from their entrances.
            source: "NowPlayingSongBlock.qml"
        }
        Binding {
            target: songBlock.item
            property: "controller"
            value: controller
            when: songBlock.item !== null
        }

        // The dark band along the bottom.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 220
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
            }
        }

        LightBand {
            objectName: "lightBand"
            bandHeight: 46
            span: 0.6
        }

        // The controls: faded out and out of the pointer's reach while hidden. The control that holds the
        // keyboard focus keeps it as they fade: its mark fades with them, and the next key shows them again.
        Item {
            id: controls
            objectName: "controls"
            anchors.fill: parent
            opacity: controller.controlsShown ? 1 : 0
            // Faded out, they are not drawn (the seek bar would otherwise ask for every frame while music
            // plays) unless one of them holds the keyboard focus, which a hidden item would lose. Shown again,
            // they are at once in the focus chain, so that the Tab that wakes them reaches them.
            visible: controller.controlsShown || opacity > 0 || holdsFocus
            readonly property bool holdsFocus: {
                for (let up = page.Window.activeFocusItem; up; up = up.parent)
                    if (up === controls) return true
                return false
            }
            Behavior on opacity {
                NumberAnimation { duration: 400; easing.type: Easing.InOutQuad }
            }

            Item {
                x: 18
                y: 40
                width: 44
                height: 44
                Loader {
                    objectName: "back"
                    sourceComponent: page.backButton
                }
                Shield { rules: controller; view: page }
                StaggerIn { index: 2 }
            }

            Item {
                id: bottomBar
                objectName: "bottomBar"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 28; rightMargin: 28; bottomMargin: 16 }
                height: Math.max(titleColumn.implicitHeight, controlColumn.implicitHeight)
                RiseIn { delay: 0.35 }
                Shield { rules: controller; view: page }

                Column {
                    id: titleColumn
                    objectName: "titleColumn"
                    anchors.verticalCenter: parent.verticalCenter
                    x: (parent.width - width) / 2
                    width: 420
                    spacing: 4
                    ScrubTitle {
                        width: parent.width
                        title: controller.present ? controller.song.title : ""
                        artist: controller.present ? controller.song.artist : ""
                        artistPage: controller.present ? controller.song.albumArtist : ""
                        reading: seekBar.reading
                        font: page.Theme.meta
                        color: "white"
                        readingSize: 34
                    }
                    SeekBar {
                        id: seekBar
                        objectName: "seekBar"
                        width: parent.width
                        barHeight: 2
                        gradient: false
                        times: SeekBarModel.Remaining
                        timeColor: "white"
                        readsAbove: true
                    }
                }

                Column {
                    id: controlColumn
                    objectName: "controlColumn"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: -4
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        IconButton {
                            objectName: "upNext"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "list.bullet"
                            label: "Up Next"
                            isOn: controller.showQueue
                            onClicked: controller.toggleQueue()
                        }
                        IconButton {
                            objectName: "repeat"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "repeat"
                            label: "Repeat"
                            isOn: Stores.player.repeatAll
                            onClicked: Stores.player.repeatAll = !Stores.player.repeatAll
                        }
                        IconButton {
                            objectName: "shuffle"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "shuffle"
                            label: "Shuffle"
                            isOn: Stores.player.shuffle
                            onClicked: Stores.player.shuffle = !Stores.player.shuffle
                        }
                        TransportControls {
                            objectName: "transport"
                            anchors.verticalCenter: parent.verticalCenter
                            sizeScale: 0.85
                        }
                        IconButton {
                            objectName: "mixview"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: controller.present
                            symbol: "circle.hexagongrid"
                            label: "Mixview"
                            onClicked: controller.openMixview()
                        }
                        IconButton {
                            objectName: "miniPlayer"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "rectangle.inset.bottomright.filled"
                            label: "Mini Player"
                            onClicked: controller.openMiniPlayer()
                        }
                    }
                    VolumeReadout {
                        objectName: "volume"
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: page.Theme.primary
                    }
                }
            }
        }
    }

    // Drawn in software while the music rests, none of it moves from frame to frame: it is drawn once into a
    // layer, read back, and laid over the wall as plain pictures, which Mesa blends on its fast path while
    // the wall's drift and turns go on under it. The items keep their input, focus and accessibility.
    ShaderEffectSource {
        id: overlaysLayer
        sourceItem: overlays
        hideSource: flatOverlay.visible
        live: flatOverlay.visible
        visible: false
    }
    QuietLayer {
        layer: overlaysLayer
    }
    FlatOverlay {
        id: flatOverlay
        objectName: "flatOverlay"
        anchors.fill: parent
        source: overlaysLayer
        visible: controller.flatOverlays && page.GraphicsInfo.api === GraphicsInfo.OpenGL
    }

    // Up Next, above the bottom bar at the right; it slides in from the right edge while fading in.
    QueuePanel {
        id: queue
        objectName: "queuePanel"
        width: 340
        height: controller.queueHeight(page.height)
        y: page.height - 104 - height
        x: controller.showQueue || Motion.reduceMotion ? page.width - 28 - width : page.width
        opacity: controller.showQueue ? 1 : 0
        visible: opacity > 0
        Behavior on x {
            NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
        }
        Behavior on opacity {
            NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
        }
    }
}
