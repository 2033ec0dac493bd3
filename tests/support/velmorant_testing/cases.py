"""The case runner shared by every test script.

A case file defines top-level functions named case_NAME; its main hands the case name and the
table (cases_in(globals())) to run_case(), which runs the case and turns the outcome into the
line the script prints and the exit status CTest reads: 0 passed, 1 failed, 2 unknown case,
77 skipped.
"""
import inspect
import shutil

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def require_tools(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Failure("missing tools %s (scripts/install-deps.sh installs them)"
                      % " ".join(missing))


def cases_in(namespace):
    """The functions defined as case_NAME in a module's globals(), keyed by NAME.

    Only functions the module defines under that name count (a top-level `def case_NAME(`),
    not names imported or bound to another callable: the same cases that CMake registers from
    the file's text (velmorant_python_tests in cmake/VelmorantPythonTests.cmake).
    """
    module = namespace.get("__name__")
    return {name[len("case_"):]: fn for name, fn in namespace.items()
            if name.startswith("case_") and inspect.isfunction(fn) and fn.__name__ == name
            and fn.__module__ == module}


def run_case(name, cases, passed="ok", precheck=None):
    """Runs cases[name] after precheck (if any) and returns the exit status.

    Failure and Skipped raised by precheck or by the case are reported the same way.
    """
    case = cases.get(name)
    if case is None:
        print("unknown case %s" % name)
        return 2
    try:
        if precheck is not None:
            precheck()
        case()
    except Skipped as skipped:
        print("SKIP %s: %s" % (name, skipped))
        return SKIP
    except Failure as failure:
        print("FAIL %s: %s" % (name, failure))
        return 1
    print("%s %s" % (passed, name))
    return 0
