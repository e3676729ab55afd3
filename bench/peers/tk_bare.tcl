# A Tk window: a label and three buttons (run with wish).
wm title . {"The Two Pindles" by Tamswick}
wm geometry . 386x190
label .title -text {"THE FIRST TWO PINDLES"}
button .zorpwell -text {Open "Zorpwell"} -command {exec xdg-open ZorpwellPindle.pdf &}
button .fumbleton -text {Open "Fumbleton"}
button .info -text Info
pack .title .zorpwell .fumbleton .info -pady 2
