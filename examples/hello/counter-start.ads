--  A child unit: the counter's start value, computed at elaboration.

package Counter.Start is
   Initial : Integer := 2 * 5;
end Counter.Start;
