file(REMOVE_RECURSE
  "libnumeric.a"
)
