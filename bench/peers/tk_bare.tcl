# A Tk window: a label and three buttons (run with wish). Its arguments: the
# window's title, the label's, the three buttons' texts and the first book.
lassign $argv caption series zorpwell fumbleton info book
wm title . $caption
wm geometry . 386x190
label .title -text $series
button .zorpwell -text $zorpwell -command [list exec xdg-open $book &]
button .fumbleton -text $fumbleton
button .info -text $info
pack .title .zorpwell .fumbleton .info -pady 2
