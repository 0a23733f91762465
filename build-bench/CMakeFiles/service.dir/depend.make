# Empty dependencies file for service.
# This may be replaced when dependencies are built.
