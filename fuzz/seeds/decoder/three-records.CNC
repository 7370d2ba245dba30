H'C8', H'44', H'55'
H'C7', H'34', H'34'
*comment
H'C7', H'34', H'34'
#9
