#!/usr/bin/python3
"""Writes a C++ program that takes the address of every function that the headers of a
vellumoire include folder declare, so that linking it against the libraries proves each one
is exported. Used by tools/test-install.sh on the staged install.

    public-functions.py INCLUDE_DIR [CLANG]  > every_function.cpp

The declarations are read from clang's syntax tree of a unit that includes every header
(functions, members of classes and namespaces, operators); templates, deleted and implicit
functions, constructors, destructors and what is not public are left out. A member function's
address is a pointer to member; a free function's a plain pointer. Overloads are told apart by
their type, written in the scope that declares them."""

import json
import os
import subprocess
import sys


def headers(include_dir):
    found = []
    for folder, _, files in os.walk(os.path.join(include_dir, "vellumoire")):
        found += [os.path.relpath(os.path.join(folder, f), include_dir) for f in files if f.endswith(".h")]
    return sorted(found)


def syntax_tree(include_dir, clang):
    unit = "".join(f"#include <{h}>\n" for h in headers(include_dir))
    out = subprocess.run([clang, "-std=c++20", "-fsyntax-only", "-Xclang", "-ast-dump=json",
                          "-I", include_dir, "-x", "c++", "-"],
                         input=unit.encode(), stdout=subprocess.PIPE, check=True).stdout
    return json.loads(out)


class Walk:
    """Follows the file that clang's locations are in: a location names its file only when it
    differs from the one before, in the order the tree is written."""

    def __init__(self, include_dir):
        self.ours = os.path.realpath(os.path.join(include_dir, "vellumoire")) + os.sep
        self.file = ""
        self.found = []  # (scope names, record or None, name, type, is member)
        self.records = {}  # id of a class: (scope names, its name within them)

    def follow(self, node):
        if isinstance(node, dict):
            if "file" in node and ("line" in node or "offset" in node):
                self.file = node["file"]
            for key, value in node.items():
                if key not in ("inner", "includedFrom") and isinstance(value, (dict, list)):
                    self.follow(value)
        elif isinstance(node, list):
            for item in node:
                self.follow(item)

    def is_ours(self):
        return os.path.realpath(self.file).startswith(self.ours) if self.file else False

    def unit(self, tree):
        for node in tree.get("inner", []):
            self.follow({k: v for k, v in node.items() if k != "inner"})
            ours = self.is_ours()
            self.declaration(node, [], ours)

    def declaration(self, node, scope, ours, record=None, public=True):
        kind = node.get("kind")
        header = {k: v for k, v in node.items() if k != "inner"}
        self.follow(header)
        inner = node.get("inner", [])
        if kind == "NamespaceDecl" and node.get("name"):
            for child in inner:
                self.declaration(child, scope + [node["name"]], ours or self.is_ours())
        elif kind == "LinkageSpecDecl":
            for child in inner:
                self.declaration(child, scope, ours or self.is_ours())
        elif kind == "CXXRecordDecl" and node.get("name"):
            name = (record + "::" if record else "") + node["name"]
            if node.get("parentDeclContextId") in self.records:  # defined outside its class
                scope, outer = self.records[node["parentDeclContextId"]]
                name = outer + "::" + node["name"]
            self.records[node["id"]] = (scope, name)
            if not node.get("completeDefinition") or (record is not None and not public):
                self.skip(inner)
                return
            access = node.get("tagUsed") != "class"
            for child in inner:
                if child.get("kind") == "AccessSpecDecl":
                    access = child.get("access") == "public"
                    self.follow(child)
                elif child.get("isImplicit"):
                    self.skip([child])
                else:
                    self.declaration(child, scope, ours, name, access)
        elif kind in ("FunctionDecl", "CXXMethodDecl"):
            self.skip(inner)
            if not ours or not public or node.get("isImplicit") or node.get("explicitlyDeleted"):
                return
            if node.get("storageClass") == "static" and record is None:
                return  # internal to each includer
            self.found.append((scope, record, node["name"], node["type"]["qualType"],
                               kind == "CXXMethodDecl" and node.get("storageClass") != "static"))
        else:
            self.skip(inner)  # templates, variables, types, friends, constructors...

    def skip(self, nodes):
        for node in nodes:
            self.follow(node)


def program(found):
    names = {}
    for scope, record, name, _, _ in found:
        key = ("::".join(scope), record, name)
        names[key] = names.get(key, 0) + 1
    lines = ["// Made by tools/public-functions.py: the address of every function the installed",
             "// headers declare.", ""]
    lines += sorted({f"#include <{h}>" for h in HEADERS}) + ["", "#include <cstring>", ""]
    lines += ["namespace {", "volatile unsigned seen = 0;",
              "template <class T> void keep(T address) {",
              "  unsigned char bytes[sizeof address];",
              "  std::memcpy(bytes, &address, sizeof address);",
              "  for (unsigned char b : bytes) seen = seen + b;",
              "}", "}  // namespace", ""]
    for i, (scope, record, name, qual_type, member) in enumerate(found):
        owner = "::".join(scope + ([record] if record else []))
        full = f"{owner}::{name}" if owner else f"::{name}"
        overloaded = names[("::".join(scope), record, name)] > 1
        opening = "".join(f"namespace {n} {{ " for n in scope)
        closing = " }" * len(scope)
        if not overloaded:
            body = f"void take{i}() {{ keep(&{full}); }}"
        elif member:
            body = f"using Type{i} = {qual_type}; void take{i}() {{ keep(static_cast<Type{i} {record}::*>(&{full})); }}"
        else:
            body = f"using Type{i} = {qual_type}; void take{i}() {{ keep(static_cast<Type{i}*>(&{full})); }}"
        lines.append(f"{opening}{body}{closing}")
    lines += ["", "int main() {"]
    for i, (scope, _, _, _, _) in enumerate(found):
        lines.append(f"  {'::'.join(scope + [f'take{i}']) if scope else f'take{i}'}();")
    lines += ["  return seen == 0 ? 1 : 0;", "}", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    include_dir = sys.argv[1]
    clang = sys.argv[2] if len(sys.argv) > 2 else "clang++"
    HEADERS = headers(include_dir)
    walk = Walk(include_dir)
    walk.unit(syntax_tree(include_dir, clang))
    sys.stdout.write(program(walk.found))
