"""The built-in levels, one module per stage of thirty; format.py turns drawn boards into level objects."""
