# Key-script pieces for a worksheet, shared by the end-to-end scripts (sourced, not run
# by itself): lists are answered by rows down from the top, typed answers as text.

# pick N: N Down keys, then Enter.
pick() {
  local i out=""
  for ((i = 0; i < $1; i++)); do out+="Down "; done
  echo "${out}Enter"
}

# The worksheet's answers from the vehicle to the exhaust, and the confirmation.
# answers VEHICLE MAKER MODEL DISP LIFTER WEIGHT USAGE TYRE GEAR STALL CARB INTAKE COMP EXHAUST
answers() {
  echo "\"$1\" Enter $(pick "$2") $(pick "$3") \"$4\" Enter $(pick "$5") \"$6\" Enter $(pick "$7")"
  echo "\"$8\" Enter \"$9\" Enter Down Enter \"${10}\" Enter $(pick "${11}") $(pick "${12}")"
  echo "\"${13}\" Enter $(pick "${14}")"
  echo "Enter  # Are your choices correct? YES"
}

# exact_class VEHICLE: the designed outcome "exact class" (HL11-270H).
exact_class() { answers "$1" 0 0 350 0 3450 1 25.85 3.08 1800 4 1 9.0 2; }
