# Writes a random key script for the headless runner, from the fixed seed SEED, FRAMES passes
# long, ending with Escape:
#  - first the option screen, with a random difficulty, shot type and invincibility;
#  - then segments of 4 to 60 passes, each holding a random set of keys. Fire and confirm keys
#    are the most frequent, so the run keeps starting games, playing them to a result screen
#    and coming back to the title.
# Up and Down are only ever held together: a screen that reads them sees both pressed in the
# same frame and stays where it is, also when it opens while they are held, so after the
# option screen at the start the title never leaves GAME PLAY. (The replays move the ship up
# and down.) S comes and goes within a segment, so the stage is never left paused for long.
#   awk -v SEED=1 -v FRAMES=200000 -f random_keys.awk > keys.txt
function rand15() {  # the game's own kind of generator, so every awk gives the same script
    state = (state * 214013 + 2531011) % 4294967296
    return int(state / 65536) % 32768
}
function chance(percent) { return rand15() % 100 < percent }
function key(name) {  # a press held for one pass, then released
    print frame " " name
    print frame + 1
    frame += 4
}
BEGIN {
    state = SEED + 0
    print "# random keys, seed " SEED ", " FRAMES " passes"
    # Title: Down to OPTION, Z. Options: difficulty, shot type, invincibility; EXIT; Up.
    frame = 2
    key("Down")
    key("Z")
    for (n = rand15() % 3; n > 0; n--) key("Right")
    key("Down")
    if (chance(50)) key("Z")
    for (n = 0; n < 4; n++) key("Down")
    if (chance(30)) key("Z")
    for (n = 0; n < 3; n++) key("Down")
    key("Z")
    key("Up")
    while (frame < FRAMES) {
        keys = ""
        if (chance(55)) keys = keys " Z"
        if (chance(8)) keys = keys " Space"
        if (chance(20)) keys = keys " Left"
        else if (chance(20)) keys = keys " Right"
        if (chance(15)) keys = keys " LShift"
        if (chance(3)) keys = keys " X"
        length_ = 4 + rand15() % 57
        start = frame
        if (chance(20)) keys = keys " Up Down"
        if (chance(2)) {  # a pause of a few passes inside this segment
            print frame " S" keys
            print frame + 1 keys
            frame += 2 + rand15() % 3
            print frame " S" keys
            frame += 1
        }
        print frame keys
        end = start + length_
        if (end < frame + 2) end = frame + 2
        print end - 1  # everything let go for one pass, so the next presses are new
        frame = end
    }
    print frame " Escape"
}
