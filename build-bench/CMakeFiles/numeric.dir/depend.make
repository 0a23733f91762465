# Empty dependencies file for numeric.
# This may be replaced when dependencies are built.
