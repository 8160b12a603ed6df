"""Generators for every file under resources/ (see tools/make_assets.py)."""
