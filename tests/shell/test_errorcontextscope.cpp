/*
 * Checks when ErrorContextScope clears the context text in ShellState and when it leaves it
 * standing. A scope that ends normally must clear it; one that ends because a failure is passing
 * through must keep it, since the handler that reports the failure runs after the scope is gone.
 * The tests take a scope through both exits, alone, nested and inside a destructor, and read the
 * result from the state or from a recording reporter.
 */
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/shellstate.h"

#include "testmain.h"

#include <QStringList>
#include <QTest>

namespace {

// Keeps the context each failure was reported with, as the message window would show it.
class ContextRecorder : public FailureReporter {
public:
    explicit ContextRecorder(ShellState& state) : m_state(state) {}
    // Reads the state at the moment of the report, so a context cleared too early is recorded as
    // an empty string.
    void showFailure(const Failure&) override { contexts << m_state.ErrorContext; }
    QStringList contexts;

private:
    ShellState& m_state;
};

const QString Page = QStringLiteral("/THEMES/WALTZ01.TXT");
const QString Compiled = QStringLiteral("/THEMES/WALTZ.CNC");

void failingStep() {
    throw Failure::of(Failure::PermissionDenied);
}

} // namespace

class TestErrorContextScope : public QObject {
    Q_OBJECT
private slots:
    void namesTheStepWhileItRunsAndClearsItAtTheEnd() {
        ShellState state;
        // Old text that the scope must overwrite and, at its end, not bring back.
        state.ErrorContext = QStringLiteral("left from before");
        {
            ErrorContextScope context(state, Page);
            QCOMPARE(state.ErrorContext, Page);
            QCOMPARE(context.context(), Page);
        }
        QVERIFY(state.ErrorContext.isEmpty());
    }

    void aFailureLeavingTheScopeIsReportedWithItsContext() {
        ShellState state;
        ContextRecorder reporter(state);
        state.failures = &reporter;
        try {
            ErrorContextScope context(state, Page);
            failingStep();
            QFAIL("the step did not fail");
        } catch (const Failure& failure) {
            // The scope's destructor has already run here, so this shows that it left the context
            // alone.
            QCOMPARE(state.ErrorContext, Page);
            reportFailure(state, failure);
        }
        QCOMPARE(reporter.contexts, QStringList{Page});
    }

    void aFailureCaughtWithinTheScopeStillEndsItCleared() {
        ShellState state;
        {
            // The failure is caught before the scope ends, so by then no exception is on its way
            // out and the end counts as normal.
            ErrorContextScope context(state, Page);
            try {
                failingStep();
            } catch (const Failure&) {
                QCOMPARE(state.ErrorContext, Page);
            }
        }
        QVERIFY(state.ErrorContext.isEmpty());
    }

    void theNextPartOfTheStepNamesItsOwnContext() {
        ShellState state;
        ContextRecorder reporter(state);
        state.failures = &reporter;
        {
            ErrorContextScope context(state, Page);
            // Both exits are tried after set: a normal end clears the new text too, and a failure
            // keeps Compiled, not the Page given at the start.
            context.set(Compiled);
            QCOMPARE(state.ErrorContext, Compiled);
        }
        QVERIFY(state.ErrorContext.isEmpty());
        try {
            ErrorContextScope context(state, Page);
            context.set(Compiled);
            failingStep();
        } catch (const Failure& failure) {
            reportFailure(state, failure);
        }
        QCOMPARE(reporter.contexts, QStringList{Compiled});
    }

    void anInnerScopeLeavesNoContextBehindIt() {
        ShellState state;
        {
            ErrorContextScope outer(state, Page);
            {
                ErrorContextScope inner(state, Compiled);
                QCOMPARE(state.ErrorContext, Compiled);
            }
            // As a step that clears by hand: the outer context is not put back.
            QVERIFY(state.ErrorContext.isEmpty());
        }
        QVERIFY(state.ErrorContext.isEmpty());
    }

    void aFailureThroughNestedScopesKeepsTheInnermostContext() {
        ShellState state;
        ContextRecorder reporter(state);
        state.failures = &reporter;
        try {
            // Unwinding ends inner first, then outer. Both must leave the text alone; if outer
            // cleared it, the report would have no context.
            ErrorContextScope outer(state, Page);
            ErrorContextScope inner(state, Compiled);
            failingStep();
        } catch (const Failure& failure) {
            reportFailure(state, failure);
        }
        QCOMPARE(reporter.contexts, QStringList{Compiled});
    }

    void aScopeMadeWhileAnotherFailureUnwindsClearsWhenItEnds() {
        // A step run from a destructor while a failure is on its way out ends normally: only an
        // exception newer than the scope keeps its context.
        ShellState state;
        struct CleanUp {
            ShellState& state;
            bool& ran;
            ~CleanUp() {
                {
                    // One exception is already in flight when this scope is made and the same one
                    // when it ends. A mere test for any exception in flight would wrongly keep the
                    // context here.
                    ErrorContextScope context(state, Compiled);
                }
                ran = state.ErrorContext.isEmpty();
                // Set after the scope has ended, so finding it at the end of the test shows that
                // nothing cleared the context later in the unwinding.
                state.ErrorContext = QStringLiteral("marker");
            }
        };
        bool clearedInCleanUp = false;
        try {
            CleanUp cleanUp{state, clearedInCleanUp};
            failingStep();
        } catch (const Failure&) {
        }
        QVERIFY(clearedInCleanUp);
        QCOMPARE(state.ErrorContext, QStringLiteral("marker"));
    }
};

CANTORIX_TEST(TestErrorContextScope)
#include "test_errorcontextscope.moc"
